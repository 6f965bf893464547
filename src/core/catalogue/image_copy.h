#pragma once

#include <QString>

namespace vandrel {

class Catalogue;

// Copies the current picture into a directory, and gives the notice that
// tells the outcome. A different file of that name there (or a link) goes to
// the trash once the copy is complete, and the copy takes its name; where no
// trash takes it, the copy fails and it stays. A copy onto the picture
// itself changes nothing.
QString copy_current_picture(const Catalogue& catalogue, const QString& target_dir);

}  // namespace vandrel
