#pragma once

#include <QSize>

namespace vandrel {

// The size a picture is drawn at in a window of room `room`: its own size
// when it fits, otherwise scaled down with its proportions kept until it
// fits (never below one pixel a side). Never enlarged.
QSize fit_within(QSize picture, QSize room);

}  // namespace vandrel
