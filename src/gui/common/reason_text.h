#pragma once

#include <QString>

namespace vandrel {

// What the system said, worded to stand inside a sentence: "No such file"
// reads "no such file", as the program's own reasons do. A first word that
// is a name ("DIR.GIL", "EXIF") keeps its capitals.
QString as_reason(const QString& system_error);

}  // namespace vandrel
