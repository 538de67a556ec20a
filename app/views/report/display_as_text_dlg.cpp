/*
 * Builds a form from the caller's column titles and copies values between its widgets and the
 * preferences object. ShowValues fills the widgets, at the end of the constructor and after a
 * reset; accept goes the other way and saves before the dialog closes. Ticking a box writes
 * nothing, so Cancel discards the ticks, but Defaults is stored at once and Cancel does not undo
 * it.
 */
#include "app/views/report/display_as_text_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <algorithm>

#include "app/settings/store/display_prefs.h"
#include "app/widgets/help.h"
#include "app/widgets/help_topics.h"

namespace tamsor {
namespace {

constexpr int kDisplayAsTextHelpContext = help::DisplayAsText;

}  // namespace

CDisplayAsTextDlg::CDisplayAsTextDlg(CDisplayAsTextPrefs& preferences, const QStringList& columnTitles,
                                     QWidget* parent)
    : QDialog(parent), preferences_(preferences) {
    setWindowTitle(tr("Display Marked Packets As Text"));
    columns_ = new QListWidget(this);
    for (const QString& title : columnTitles) {
        // The item adds itself to columns_, its parent, so the item's index is also the column's
        // number.
        auto* item = new QListWidgetItem(title, columns_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    hex_ = new QCheckBox(tr("Hex Data"), this);
    text_ = new QCheckBox(tr("Text Data"), this);
    decode_ = new QCheckBox(tr("Frame Decode"), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    QPushButton* defaults = buttons->addButton(tr("Defaults"), QDialogButtonBox::ResetRole);
    QPushButton* help = buttons->addButton(tr("Help"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDisplayAsTextDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, &CDisplayAsTextDlg::OnDefaults);
    const auto showHelp = [this] { ShowWindowHelp(*this, kDisplayAsTextHelpContext); };
    connect(help, &QPushButton::clicked, this, showHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, showHelp);
    // Every column title can be read without scrolling.
    int widest = 0;
    for (const QString& title : columnTitles) {
        widest = std::max(widest, columns_->fontMetrics().horizontalAdvance(title));
    }
    // Leaves room beside the widest title for the check box, a scroll bar, the frames and two
    // average characters of slack.
    columns_->setMinimumWidth(widest + style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                              style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * columns_->frameWidth() +
                              columns_->fontMetrics().averageCharWidth() * 2);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Frame List:"), this), 0, 0);
    layout->addWidget(columns_, 1, 0, 4, 1);
    layout->addWidget(hex_, 1, 1);
    layout->addWidget(text_, 2, 1);
    layout->addWidget(decode_, 3, 1);
    layout->addWidget(buttons, 0, 2, 5, 1);
    // Comes last, as it needs the list's items and all three boxes.
    ShowValues();
}

void CDisplayAsTextDlg::ShowValues() {
    for (int column = 0; column < columns_->count(); ++column) {
        // Mask 5 ticks columns 0 and 2. Columns from 32 on have no bit: they show unticked, and
        // accept does not store them.
        const bool shown = column < 32 && (preferences_.showFrameList >> column & 1u) != 0;
        columns_->item(column)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    hex_->setChecked(preferences_.showHexData);
    text_->setChecked(preferences_.showTextData);
    decode_->setChecked(preferences_.showFrameDecode);
}

void CDisplayAsTextDlg::OnDefaults() {
    preferences_.SetDefaults();
    preferences_.Save();
    ShowValues();
}

void CDisplayAsTextDlg::accept() {
    // Only the bits of listed columns change; higher ones keep their value. Unticking column 2
    // turns 5 into 5 & ~4 = 1.
    for (int column = 0; column < columns_->count() && column < 32; ++column) {
        const std::uint32_t bit = 1u << column;
        if (columns_->item(column)->checkState() == Qt::Checked) {
            preferences_.showFrameList |= bit;
        } else {
            preferences_.showFrameList &= ~bit;
        }
    }
    preferences_.showHexData = hex_->isChecked();
    preferences_.showTextData = text_->isChecked();
    preferences_.showFrameDecode = decode_->isChecked();
    // Saved before the base class ends exec(), so the caller reads settled values.
    preferences_.Save();
    QDialog::accept();
}

}  // namespace tamsor
