#include "app/settings/dialogs/settings_page.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <limits>

#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {

std::int64_t ReadDecimal(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace()) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        if (value < kLimit) {
            value = value * 10 + (text[at].unicode() - u'0');
        }
    }
    return negative ? -value : value;
}

namespace {

// Up and Down step a number edit through its range, as the arrows of a spin box would; what is typed is
// still checked only when the page is left.
class CNumberStepper : public QObject {
public:
    CNumberStepper(QLineEdit* edit, std::int64_t minimum, std::int64_t maximum)
        : QObject(edit), edit_(edit), minimum_(minimum), maximum_(maximum) {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != edit_ || event->type() != QEvent::KeyPress || edit_->isReadOnly()) {
            return false;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) {
            return false;
        }
        const std::int64_t step = key == Qt::Key_Up ? 1 : -1;
        edit_->setText(QString::number(std::clamp(ReadDecimal(edit_->text()) + step, minimum_, maximum_)));
        return true;
    }

private:
    QLineEdit* edit_;
    std::int64_t minimum_;
    std::int64_t maximum_;
};

}  // namespace

std::uint32_t ReadUnsigned(const QString& text) {
    const std::int64_t value = ReadDecimal(text);
    if (value < 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

QString RangeMessage(std::int64_t minimum, std::int64_t maximum) {
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(minimum).arg(maximum);
}

CSettingsPage::CSettingsPage(const QString& caption, int helpContext, QWidget* parent)
    : QWidget(parent), caption_(caption), helpContext_(helpContext) {}

void CSettingsPage::EnsureLoaded() {
    if (!shown_) {
        shown_ = true;
        Load();
        modified_ = false;
    }
}

void CSettingsPage::SetModified(bool modified) {
    modified_ = modified;
    if (modified) {
        emit Modified();
    }
}

void CValueBindings::Bind(QCheckBox* box, std::function<bool()> get, std::function<void(bool)> set) {
    bindings_.push_back({[box, get] { box->setChecked(get()); }, [] { return std::optional<QString>(); }, box,
                         [box, set] { set(box->isChecked()); }});
}

void CValueBindings::BindNumber(QLineEdit* edit, std::function<std::int64_t()> get,
                                std::function<void(std::int64_t)> set, std::int64_t minimum,
                                std::int64_t maximum, QString name) {
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(minimum < 0 ? "-?[0-9]*" : "[0-9]*"), edit));
    edit->setMaximumWidth(120);
    new CNumberStepper(edit, minimum, maximum);
    bindings_.push_back({[edit, get] { edit->setText(QString::number(get())); },
                         [edit, minimum, maximum]() -> std::optional<QString> {
                             bool ok = false;
                             const qlonglong value = edit->text().trimmed().toLongLong(&ok);
                             if (!ok || value < minimum || value > maximum) {
                                 return RangeMessage(minimum, maximum);
                             }
                             return std::nullopt;
                         },
                         edit, [edit, set] { set(edit->text().trimmed().toLongLong()); }});
    (void)name;
}

void CValueBindings::Show() const {
    for (const auto& binding : bindings_) {
        binding.show();
    }
}

bool CValueBindings::Check(QWidget* owner) const {
    for (const auto& binding : bindings_) {
        if (auto problem = binding.check()) {
            ShowWarning(owner, *problem);
            binding.control->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(binding.control)) {
                edit->selectAll();
            }
            return false;
        }
    }
    return true;
}

void CValueBindings::Store() const {
    for (const auto& binding : bindings_) {
        binding.store();
    }
}

CColorButton::CColorButton(const QString& title, QWidget* parent) : QToolButton(parent), title_(title) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setText(title);
    setIconSize(QSize(28, 14));
    setAccessibleName(title);
    SetColor(0);
    connect(this, &QToolButton::clicked, this, &CColorButton::Pick);
}

void CColorButton::SetColor(std::uint32_t color) {
    color_ = color & 0x00FFFFFF;
    QPixmap swatch(iconSize());
    swatch.fill(ToQColor(color_));
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    setIcon(QIcon(swatch));
}

void CColorButton::Pick() {
    if (readOnly_) {
        return;
    }
    for (int at = 0; at < static_cast<int>(documentColors_.size()) && at < QColorDialog::customCount();
         ++at) {
        QColorDialog::setCustomColor(at, ToQColor(documentColors_[static_cast<std::size_t>(at)]));
    }
    const QColor chosen = QColorDialog::getColor(ToQColor(color_), this, title_);
    if (chosen.isValid()) {
        SetColor(ToStoredColor(chosen));
        emit ColorChosen(color_);
    }
}

}  // namespace tamsor
