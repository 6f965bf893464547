#pragma once

#include <QString>

namespace vandrel {

// The root of the mounted volume that holds `path`, or that held it when
// the path no longer exists (the nearest directory above it that does
// decides); "/" when no volume is known.
QString volume_root_of(const QString& path);

}  // namespace vandrel
