/*
 * Keeps a face box and a size box in step and turns their state into a QFont. Init and user
 * changes both end in CreateSelectedFont, which is the one place that emits FontChanged. While the
 * boxes are refilled, initialising_ silences their change handlers, so listeners see one finished
 * font and not the steps between. Sizes are held in tenths of a point and shown as text.
 */
#include "app/settings/dialogs/font_selector.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <cmath>

#include "app/settings/store/display_prefs.h"

namespace tamsor {

namespace {

constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr char kFallbackFace[] = "DejaVu Sans Mono";

}  // namespace

QString SizeText(int tenthsOfPoint) {
    if (tenthsOfPoint % 10 == 0) {
        return QString::number(tenthsOfPoint / 10);
    }
    return QString::asprintf("%2.1f", tenthsOfPoint / 10.0);
}

QStringList ListFontSizes(const QString& family) {
    QStringList sizes;
    // Scalable faces leave the list empty and so get the standard sizes, as does a bitmap face
    // that reports none.
    if (!QFontDatabase::isSmoothlyScalable(family) && !QFontDatabase::isScalable(family)) {
        for (const int points : QFontDatabase::pointSizes(family)) {
            sizes << QString::number(points);
        }
    }
    if (sizes.isEmpty()) {
        for (const int points : kStandardSizes) {
            sizes << QString::number(points);
        }
    }
    return sizes;
}

QString SubstituteFace(const QString& name) {
    if (QFontDatabase::hasFamily(name)) {
        return name;
    }
    return QFontDatabase::hasFamily(kFallbackFace)
               ? QString(kFallbackFace)
               : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

CFontSelector::CFontSelector(QFontComboBox* names, QComboBox* sizes, QObject* parent)
    : QObject(parent), names_(names), sizes_(sizes) {
    connect(names_, &QFontComboBox::currentFontChanged, this, [this] {
        if (!initialising_) {
            name_ = names_->currentFont().family();
            // The sizes must be refilled for the new face before the font is built from the
            // selected one.
            OnFontNameChanged();
            CreateSelectedFont();
        }
    });
    connect(sizes_, &QComboBox::currentIndexChanged, this, [this] {
        if (!initialising_) {
            CreateSelectedFont();
        }
    });
}

void CFontSelector::Init(const QString& name, int tenthsOfPoint) {
    initialising_ = true;
    name_ = QFontDatabase::hasFamily(name) ? name : QString(kDefaultFontName);
    size_ = tenthsOfPoint;
    // The boxes work with the substitute, while name_ keeps the name before substitution.
    names_->setCurrentFont(QFont(SubstituteFace(name_)));
    FillSizes(SubstituteFace(name_));
    int index = sizes_->findText(SizeText(size_));
    if (index < 0) {
        // A size that the list lacks is still offered.
        sizes_->addItem(SizeText(size_));
        index = sizes_->count() - 1;
    }
    sizes_->setCurrentIndex(index);
    initialising_ = false;
    CreateSelectedFont();
}

void CFontSelector::FillSizes(const QString& family) {
    sizes_->clear();
    sizes_->addItems(ListFontSizes(family));
}

void CFontSelector::OnFontNameChanged() {
    const QString kept = sizes_->currentText();
    initialising_ = true;
    FillSizes(names_->currentFont().family());
    int index = -1;
    // Tries the old size first, then 8, 10 and 12, and at last the first entry. With sizes 7, 10
    // and 13 and an old size of 11, the choice is 10.
    for (const QString& wanted : {kept, QString("8"), QString("10"), QString("12")}) {
        if (index < 0 && !wanted.isEmpty()) {
            index = sizes_->findText(wanted);
        }
    }
    sizes_->setCurrentIndex(index < 0 ? 0 : index);
    initialising_ = false;
}

void CFontSelector::CreateSelectedFont() {
    // With nothing selected in either box the previous font stays and no signal goes out.
    if (names_->currentIndex() < 0 || sizes_->currentIndex() < 0) {
        return;
    }
    // Turns the text back into tenths: "10.5" becomes 105, and 283 divides it again to 10.5
    // points.
    size_ = static_cast<int>(std::trunc(sizes_->currentText().toDouble() * 10));
    font_ = QFont(SubstituteFace(name_));
    font_.setPointSizeF(size_ / 10.0);
    emit FontChanged();
}

}  // namespace tamsor
