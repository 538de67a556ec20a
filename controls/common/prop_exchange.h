// Moves a control's persistent properties to or from a map that its owner keeps. Interface thread.
#pragma once

#include <QColor>
#include <QVariantMap>

namespace tamsor {

class PropExchange {
public:
    enum class Direction { Load, Save };

    PropExchange(QVariantMap& values, Direction direction);

    // Colours are kept as 0x00BBGGRR. One that is missing loads as `fallback`; an invalid one is left out.
    void Color(const QString& name, QColor& color, const QColor& fallback);

private:
    QVariantMap& values_;
    Direction direction_;
};

}  // namespace tamsor
