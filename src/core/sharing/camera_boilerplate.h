#pragma once

#include <QString>

namespace vandrel {

// Whether a description is one a camera or phone writes by itself into
// every picture (or a blank one): such a text says nothing about the
// picture. Compared trimmed and ignoring case.
bool is_camera_boilerplate(const QString& text);

}  // namespace vandrel
