// What the icon before a frame-list row or a decode line says about it. Interface thread.
#pragma once

#include <QIcon>
#include <QString>

namespace tamsor {

enum class ItemState { Normal, MissingField, Fragmented, Malformed };

// A normal item has neither icon nor tip.
QIcon GetStateIcon(ItemState state);
QString GetStateTip(ItemState state);

}  // namespace tamsor
