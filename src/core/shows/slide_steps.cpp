/*
 * Chooses the next step of each kind of show: the directory show's next catalogue entry, whether a
 * picture is one the program loads itself, and the list show's position.
 */
#include "core/shows/slide_steps.h"

#include "core/options/settings.h"
#include "core/catalogue/catalogue.h"
#include "core/lists/image_list.h"

namespace vandrel {

std::optional<int> next_directory_slide(const Catalogue& catalogue, bool loop) {
  const int next = catalogue.cur_index() + 1;
  if (catalogue.has_cell(next) && !catalogue.file_name(next).isEmpty()) return next;
  if (loop) return 1;
  return std::nullopt;
}

bool shows_itself(const Settings& settings, const QString& name) {
  const ViewerSettings& viewer = settings.viewer;
  const QString type = image_type(name);
  if (type == u"GIF") return flag_on(viewer.gifshow);
  if (type == u"JPG") return flag_on(viewer.jpgshow);
  if (type == u"BMP") return flag_on(viewer.bmpshow);
  return settings.kinds.takes(name);
}

bool ListSlidePosition::advance(const ImageList& list, bool loop) {
  // An empty file name at pos_ + 1 marks the end of the list; looping sets pos_ to 0 so that the
  // increment lands on entry 1.
  if (list.list_file(pos_ + 1).isEmpty()) {
    if (!loop) return false;
    pos_ = 0;
  }
  ++pos_;
  return true;
}

}  // namespace vandrel
