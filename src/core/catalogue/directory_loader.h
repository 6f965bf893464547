#pragma once

#include "core/options/picture_kinds.h"
#include "core/platform/text_file.h"

#include <QStringList>

namespace vandrel {

class Catalogue;

// One pass of neighbour exchanges over the entries: a greater name moves one
// cell on with its description. The pass runs once, so a name that stood
// more than one place too far right stays out of order.
void neighbour_pass(Catalogue& catalogue);

// Whether a listed name is taken as a picture: its last three characters are
// GIF, JPG or BMP, or its ending is one of `kinds`; and it can stand on one
// line of the description file.
bool is_catalogue_name(const QString& name, const PictureKinds& kinds);
// GIF, JPG and BMP only, as when no kind is chosen.
inline bool is_catalogue_name(const QString& name) { return is_catalogue_name(name, {}); }

// A listed name as the catalogue and DIR.GIL hold it: upper case.
QString upper_name(const QString& name);

struct DirectoryLoad {
  QStringList names;      // the names taken, upper case, in listing order (for the name box)
  int passed_over = 0;    // pictures beyond the table's 1000 cells
  bool listed = true;     // false when the directory could not be read
  WriteResult load_block; // appending the load block to DIR.GIL
  bool descriptions_read = true;  // false when DIR.GIL is there but unreadable
  // Pictures in the table's range not shown because another one's name
  // differs from theirs only in case, as named on disk, in listing order.
  QStringList hidden_by_case;
  // Pictures passed over that a chosen kind would take: their endings (in
  // the order of PictureKinds::endings()) and how many there are.
  QStringList choosable_kinds;
  int choosable_count = 0;
};

// Fills the catalogue from the directory named by its directory text: lists
// the pictures into cells 1.., appends the load block to the description
// file, reads the descriptions, orders the entries by one pass and sets the
// current index to 1. The directory text is kept. Besides GIF, JPG and BMP,
// the pictures of the chosen `kinds` are taken.
DirectoryLoad fill_catalogue(Catalogue& catalogue, const PictureKinds& kinds = {});

}  // namespace vandrel
