#pragma once

#include <QString>

namespace vandrel {

class Catalogue;

// Copies the current picture into a directory, replacing a file of that
// name there, and gives the notice that tells the outcome.
QString copy_current_picture(const Catalogue& catalogue, const QString& target_dir);

}  // namespace vandrel
