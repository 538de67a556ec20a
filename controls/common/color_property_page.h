// A property page with one colour button for each QColor property of a control. Interface thread.
#pragma once

#include <QWidget>

namespace tamsor {

class ColorPropertyPage : public QWidget {
public:
    explicit ColorPropertyPage(QObject& control, QWidget* parent = nullptr);
};

}  // namespace tamsor
