#pragma once

#include <QString>

#include <optional>

namespace vandrel {

class Catalogue;
class ImageList;
struct Settings;

// The step of a directory show: the entry after the current one when its
// cell exists and holds a name, else entry 1 when the show loops; nothing
// when the last entry has been shown and the show ends.
std::optional<int> next_directory_slide(const Catalogue& catalogue, bool loop);

// True when the program loads the picture of this name itself (the image
// screen, its prefetch and the slide shows): its type is GIF, JPG or BMP and
// that type's viewing flag is on, or its ending is a chosen kind, which no
// viewing flag governs.
bool shows_itself(const Settings& settings, const QString& name);

// Where a list show stands in the image list: list_slide_pos, the entry
// shown last (0 before the first). It keeps its value after a show ends.
class ListSlidePosition {
 public:
  int list_slide_pos() const { return pos_; }
  // The list_slide command: the next show starts at entry 1.
  void restart() { pos_ = 0; }
  // Moves to the next entry, back to entry 1 after the last one when the
  // show loops. False, and no move, when the last entry has been shown and
  // the show does not loop. The caller has made sure entry 1 exists.
  bool advance(const ImageList& list, bool loop);

 private:
  int pos_ = 0;
};

}  // namespace vandrel
