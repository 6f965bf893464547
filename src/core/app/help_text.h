#pragma once

#include <QString>

namespace vandrel {

// Writes the program's own help text to `path`.
bool write_help_text(const QString& path);

}  // namespace vandrel
