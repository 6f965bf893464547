#pragma once

#include <QString>

namespace vandrel {

class Catalogue;

// Copies the current picture into a directory, and gives the notice that
// tells the outcome. A different file of that name there is replaced, and
// goes to the trash first; a copy onto the picture itself changes nothing.
QString copy_current_picture(const Catalogue& catalogue, const QString& target_dir);

}  // namespace vandrel
