// The program's icons, drawn from its own SVG resources. Interface thread only.
#pragma once

#include <QIcon>
#include <QString>

namespace tamsor {

// The icon drawn from app/widgets/icons/<name>.svg, sharp at any size and scale.
//
// Icons are 24 x 24 outlines with a 1.75 stroke. They name their colours, and are tinted when
// drawn so that they suit a light or a dark palette: "currentColor" is the text colour, and "blue",
// "green", "red" and "orange" (as attribute values) are the accents.
QIcon LoadIcon(const QString& name);

}  // namespace tamsor
