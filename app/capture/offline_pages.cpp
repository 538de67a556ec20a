#include "app/capture/offline_pages.h"

#include <unistd.h>

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/widgets/message_box.h"
#include "app/widgets/tsq_file_dialog.h"

namespace tamsor {
namespace {

constexpr char kNotANumber[] = "Please enter an integer.";
constexpr char kBadPrefix[] = "Please enter a file prefix; it may not contain a slash.";
constexpr char kBadFolder[] =
    "The capture files cannot be written to this folder. Please choose another one.";
constexpr char kBadBpf[] = "Incorrect Syntax in BPF/Libpcap compatible filter code.";
constexpr char kBrowseTitle[] =
    "Choose the folder where you want your *.tsq files to be saved during capture:";

QLineEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setText("0");
    return edit;
}

std::optional<std::uint32_t> ReadNumber(const QLineEdit* edit) {
    bool ok = false;
    const uint value = edit->text().trimmed().toUInt(&ok);
    return ok ? std::optional<std::uint32_t>(value) : std::nullopt;
}

// Adds the radio button and its edit as one row of the grid.
void AddKindRow(QGridLayout* grid, CKindChoice& kinds, QButtonGroup* group, const char* label,
                const char* name, QLineEdit* edit) {
    auto* button = new QRadioButton(label, grid->parentWidget());
    button->setObjectName(name);
    group->addButton(button, group->buttons().size());
    const int row = grid->rowCount();
    grid->addWidget(button, row, 0);
    if (edit) {
        grid->addWidget(edit, row, 1);
    }
    kinds.Add(button, edit);
}

bool IsWritableFolder(const QString& folder) {
    if (folder.trimmed().isEmpty() || !QDir().mkpath(folder)) {
        return false;
    }
    return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

}  // namespace

void CKindChoice::Add(QRadioButton* button, QLineEdit* edit) {
    buttons_.push_back(button);
    edits_.push_back(edit);
    QObject::connect(button, &QRadioButton::toggled, button, [this] { ApplyEnabling(); });
}

int CKindChoice::Kind() const {
    for (std::size_t kind = 0; kind < buttons_.size(); ++kind) {
        if (buttons_[kind]->isChecked()) {
            return static_cast<int>(kind);
        }
    }
    return 0;
}

void CKindChoice::SetKind(int kind) {
    if (kind >= 0 && kind < static_cast<int>(buttons_.size())) {
        buttons_[kind]->setChecked(true);
    }
    ApplyEnabling();
}

void CKindChoice::ApplyEnabling() {
    const int chosen = Kind();
    for (std::size_t kind = 0; kind < edits_.size(); ++kind) {
        if (edits_[kind]) {
            edits_[kind]->setEnabled(buttons_[kind]->isEnabled() && static_cast<int>(kind) == chosen);
        }
    }
}

QLineEdit* CKindChoice::Edit(int kind) const {
    return kind >= 0 && kind < static_cast<int>(edits_.size()) ? edits_[kind] : nullptr;
}

void CKindChoice::Choose(int kind, std::uint32_t value) {
    if (QLineEdit* edit = Edit(kind)) {
        edit->setText(QString::number(value));
    }
    SetKind(kind);
}

std::optional<std::uint32_t> CKindChoice::ChosenNumber() const {
    const QLineEdit* edit = Edit(Kind());
    return edit ? std::optional<std::uint32_t>(ReadNumber(edit).value_or(0)) : std::nullopt;
}

std::optional<PageError> CKindChoice::CheckNumbers() const {
    for (QLineEdit* edit : edits_) {
        if (edit && !ReadNumber(edit)) {
            return PageError{kNotANumber, edit};
        }
    }
    return std::nullopt;
}

void CKindChoice::SetEnabled(bool enabled) {
    for (QRadioButton* button : buttons_) {
        button->setEnabled(enabled);
    }
    ApplyEnabling();
}

COfflineFileParameters::COfflineFileParameters(QWidget* parent) : QWidget(parent) {
    setObjectName("fileParameters");
    auto* grid = new QGridLayout(this);
    folder_ = new QLineEdit(this);
    folder_->setObjectName("folder");
    auto* browse = new QToolButton(this);
    browse->setObjectName("browse");
    browse->setText("...");
    browse_ = browse;
    prefix_ = new QLineEdit(this);
    prefix_->setObjectName("prefix");
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_);
    folderRow->addWidget(browse);
    grid->addWidget(new QLabel("Folder:", this), 0, 0);
    grid->addLayout(folderRow, 0, 1);
    grid->addWidget(new QLabel("File Prefix:", this), 1, 0);
    grid->addWidget(prefix_, 1, 1);
    auto* group = new QButtonGroup(this);
    AddKindRow(grid, kinds_, group, "Maximum File Size (bytes) per File:", "bySize",
               NumberEdit(this, "bytesPerFile"));
    AddKindRow(grid, kinds_, group, "Maximum Frames per File:", "byFrames",
               NumberEdit(this, "framesPerFile"));
    AddKindRow(grid, kinds_, group, "Maximum Time (minutes) per File:", "byMinutes",
               NumberEdit(this, "minutesPerFile"));
    grid->setRowStretch(grid->rowCount(), 1);
    connect(browse, &QToolButton::clicked, this, &COfflineFileParameters::OnBrowse);
    kinds_.SetKind(0);
}

void COfflineFileParameters::SetValues(const Values& values) {
    folder_->setText(values.folder);
    // A long path shows where it starts, not its last letters.
    folder_->setCursorPosition(0);
    prefix_->setText(values.prefix);
    kinds_.Choose(static_cast<int>(values.kind), values.value);
}

COfflineFileParameters::Values COfflineFileParameters::GetValues() const {
    return {folder_->text().trimmed(), prefix_->text().trimmed(), static_cast<FileLimitKind>(kinds_.Kind()),
            kinds_.ChosenNumber().value_or(0)};
}

std::optional<PageError> COfflineFileParameters::Validate() const {
    if (auto error = kinds_.CheckNumbers()) {
        return error;
    }
    const QString prefix = prefix_->text().trimmed();
    if (prefix.isEmpty() || prefix.contains('/')) {
        return PageError{kBadPrefix, prefix_};
    }
    if (!IsWritableFolder(folder_->text().trimmed())) {
        return PageError{kBadFolder, folder_};
    }
    return std::nullopt;
}

void COfflineFileParameters::EnableControls(bool enabled) {
    folder_->setEnabled(enabled);
    prefix_->setEnabled(enabled);
    browse_->setEnabled(enabled);
    kinds_.SetEnabled(enabled);
}

void COfflineFileParameters::OnBrowse() {
    if (const std::optional<QString> chosen = AskForFolder(this, kBrowseTitle, folder_->text())) {
        folder_->setText(*chosen);
        folder_->setCursorPosition(0);
    }
}

COfflineStopConditions::COfflineStopConditions(QWidget* parent) : QWidget(parent) {
    setObjectName("stopConditions");
    auto* grid = new QGridLayout(this);
    auto* group = new QButtonGroup(this);
    AddKindRow(grid, kinds_, group, "None", "stopNone", nullptr);
    AddKindRow(grid, kinds_, group, "Maximum Number of Files:", "stopFiles",
               NumberEdit(this, "stopFileCount"));
    AddKindRow(grid, kinds_, group, "Maximum Number of Frames:", "stopFrames",
               NumberEdit(this, "stopFrameCount"));
    AddKindRow(grid, kinds_, group, "Number of Minutes from Start:", "stopMinutes",
               NumberEdit(this, "stopMinuteCount"));
    grid->setRowStretch(grid->rowCount(), 1);
    kinds_.SetKind(0);
}

void COfflineStopConditions::SetValues(StopKind kind, std::uint32_t value) {
    kinds_.Choose(static_cast<int>(kind), value);
}

std::pair<StopKind, std::uint32_t> COfflineStopConditions::GetValues() const {
    return {static_cast<StopKind>(kinds_.Kind()),
            kinds_.ChosenNumber().value_or(COfflineCaptureSettings::kNoStopValue)};
}

std::optional<PageError> COfflineStopConditions::Validate() const {
    return kinds_.CheckNumbers();
}

void COfflineStopConditions::EnableControls(bool enabled) {
    kinds_.SetEnabled(enabled);
}

COfflineFilters::COfflineFilters(Checker checker, std::function<bool()> isActive, QWidget* parent)
    : QWidget(parent), checker_(std::move(checker)), isActive_(std::move(isActive)) {
    setObjectName("bpfFilter");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter compatible filter code:", this));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("bpfText");
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(text_);
}

void COfflineFilters::SetText(const QString& text) {
    text_->setPlainText(text);
    if (const std::optional<PageError> error = Validate()) {
        ShowWarning(this, error->text);
    }
}

QString COfflineFilters::GetText() const {
    return text_->toPlainText();
}

std::optional<PageError> COfflineFilters::Validate() const {
    if (isActive_() && checker_ && !checker_(GetText().toStdString())) {
        return PageError{kBadBpf, text_};
    }
    return std::nullopt;
}

void COfflineFilters::EnableControls(bool enabled) {
    text_->setEnabled(enabled);
}

}  // namespace tamsor
