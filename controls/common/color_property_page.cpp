#include "controls/common/color_property_page.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QMetaProperty>
#include <QPushButton>

namespace tamsor {

namespace {

void ShowColor(QPushButton& button, const QColor& color) {
    QPixmap swatch(button.iconSize());
    swatch.fill(color);
    button.setIcon(swatch);
    button.setText(color.name());
}

QPushButton* MakeColorButton(QObject& control, const QMetaProperty& property) {
    auto* button = new QPushButton;
    ShowColor(*button, property.read(&control).value<QColor>());
    QObject::connect(button, &QPushButton::clicked, &control, [button, property, &control] {
        const QColor chosen = QColorDialog::getColor(property.read(&control).value<QColor>(), button);
        if (chosen.isValid()) {
            property.write(&control, chosen);
            ShowColor(*button, chosen);
        }
    });
    return button;
}

}  // namespace

ColorPropertyPage::ColorPropertyPage(QObject& control, QWidget* parent) : QWidget(parent) {
    setWindowTitle("Colors");
    auto* form = new QFormLayout(this);
    const QMetaObject& type = *control.metaObject();
    for (int i = 0; i < type.propertyCount(); ++i) {
        const QMetaProperty property = type.property(i);
        if (property.metaType() == QMetaType::fromType<QColor>()) {
            form->addRow(property.name(), MakeColorButton(control, property));
        }
    }
}

}  // namespace tamsor
