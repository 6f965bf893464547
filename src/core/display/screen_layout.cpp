/*
 * Gives control positions and window sizes for each screen layout, and builds a stretched layout
 * for a window of any size. Each place is given as left, top, width and height; in the 640x480 and
 * 800x600 tables a -1 leaves that value as designed, and fill_places takes such values from the
 * designed table by control name. The Fill layout moves the 800x600 column right or left by how
 * much the client area is wider or narrower than the 800x600 one. It gives the image screen
 * everything left of that column, inside the margins.
 */
#include "core/display/screen_layout.h"

#include <algorithm>
#include <limits>

namespace vandrel {

const std::vector<ControlPlace>& control_places(Layout layout) {
  static const std::vector<ControlPlace> designed = {
      {"image_spot", 8, 8, 369, 425},  {"Image_hole", 8, 8, 369, 425},
      {"Label14", 384, 64, 249, 33},   {"dir_list", 384, 64, 217, 20},
      {"Check1", 392, 0, 137, 17},     {"Check2", 392, 16, 137, 13},
      {"Check4", 536, 0, 97, 17},      {"Check3", 536, 16, 97, 13},
      {"Command1", 384, 32, 49, 25},   {"Command3", 472, 32, 73, 25},
      {"Command2", 584, 32, 49, 25},   {"Label1", 384, 96, 249, 17},
      {"combo1", 384, 112, 249, 21},   {"file_hole", 384, 112, 249, 21},
      {"Label2", 384, 144, 249, 17},   {"desc_hole", 384, 168, 249, 241},
      {"search_txt", 384, 416, 193, 19}, {"search_button", 584, 416, 49, 17},
  };
  static const std::vector<ControlPlace> l640 = {
      {"image_spot", 8, 8, 369, 425},  {"Image_hole", 8, 8, 369, 425},
      {"Label14", 392, 64, -1, -1},    {"dir_list", 384, -1, -1, -1},
      {"Check1", 392, -1, -1, -1},     {"Check2", 392, -1, -1, -1},
      {"Check4", 536, -1, -1, -1},     {"Check3", 536, -1, -1, -1},
      {"Command1", 384, -1, -1, -1},   {"Command3", 472, -1, -1, -1},
      {"Command2", 584, -1, -1, -1},   {"Label1", 384, -1, -1, -1},
      {"combo1", 384, -1, -1, -1},     {"Label2", 384, -1, -1, -1},
      {"desc_hole", 384, -1, -1, 241}, {"search_txt", 384, 416, -1, -1},
      {"search_button", 584, 416, -1, -1},
  };
  static const std::vector<ControlPlace> l800 = {
      {"image_spot", 8, 8, 529, 537},  {"Image_hole", 8, 8, 529, 537},
      {"Label14", 552, 64, -1, -1},    {"dir_list", 544, -1, -1, -1},
      {"Check1", 552, -1, -1, -1},     {"Check2", 552, -1, -1, -1},
      {"Check4", 696, -1, -1, -1},     {"Check3", 696, -1, -1, -1},
      {"Command1", 544, -1, -1, -1},   {"Command3", 632, -1, -1, -1},
      {"Command2", 744, -1, -1, -1},   {"Label1", 544, -1, -1, -1},
      {"combo1", 544, -1, -1, -1},     {"Label2", 544, -1, -1, -1},
      {"desc_hole", 544, -1, -1, 353}, {"search_txt", 544, 528, -1, -1},
      {"search_button", 744, 528, -1, -1},
  };
  switch (layout) {
    case Layout::L640: return l640;
    case Layout::L800:
    // Fill starts from the 800x600 places, and fill_places shifts them.
    case Layout::Fill: return l800;
    case Layout::Designed: break;
  }
  return designed;
}

QSize window_size(Layout layout) {
  switch (layout) {
    // Integer division: 9720/15 is 648 and 7320/15 is 488.
    case Layout::L640: return QSize(9720 / 15, 7320 / 15);
    case Layout::L800:
    case Layout::Fill: return QSize(12105 / 15, 9075 / 15);
    case Layout::Designed: break;
  }
  // The designed window is 638 by 437.
  return QSize(9570 / 15, 6555 / 15);
}

namespace {

// The image screen's margins in the designed layouts: 8 from the window's
// edges, 7 from the controls beside it.
constexpr int kEdgeMargin = 8;
constexpr int kControlsGap = 7;

const ControlPlace* designed_place(const char* name) {
  for (const ControlPlace& p : control_places(Layout::Designed))
    if (qstrcmp(p.name, name) == 0) return &p;
  return nullptr;
}

bool is_image_screen(const ControlPlace& p) {
  return qstrcmp(p.name, "image_spot") == 0 || qstrcmp(p.name, "Image_hole") == 0;
}

// The leftmost control of the 800x600 column.
int wide_column_left() {
  // Starts at the largest int, so the first control that is not the image screen always replaces
  // it.
  int left = std::numeric_limits<int>::max();
  for (const ControlPlace& p : control_places(Layout::L800))
    if (!is_image_screen(p)) left = std::min(left, p.left);
  return left;
}

}  // namespace

QRect fill_image_screen(QSize client, int wide_client_width) {
  // For example, a client 907 wide with a wide client width of 807 puts the column at 544 + 100 =
  // 644, and the image screen is 644 - 7 - 8 = 629 wide.
  const int column = wide_column_left() + client.width() - wide_client_width;
  // std::max keeps both sides at zero or more when the client is too small.
  return QRect(kEdgeMargin, kEdgeMargin, std::max(0, column - kControlsGap - kEdgeMargin),
               std::max(0, client.height() - 2 * kEdgeMargin));
}

std::vector<ControlPlace> fill_places(QSize client, int wide_client_width) {
  const int shift = client.width() - wide_client_width;
  const QRect screen = fill_image_screen(client, wide_client_width);
  std::vector<ControlPlace> places;
  for (const ControlPlace& p : control_places(Layout::L800)) {
    if (is_image_screen(p)) {
      places.push_back({p.name, screen.left(), screen.top(), screen.width(), screen.height()});
      continue;
    }
    // The 800x600 command leaves some values as designed: those are its places too.
    const ControlPlace* d = designed_place(p.name);
    places.push_back({p.name, p.left + shift, p.top >= 0 ? p.top : d->top,
                      p.width >= 0 ? p.width : d->width, p.height >= 0 ? p.height : d->height});
  }
  return places;
}

RestoredLayout restored_layout(const QString& first_field) {
  // Only the first three characters of the trimmed field count, so " 800x600" gives L800 and "640
  // by 480" gives L640.
  const QString head = first_field.trimmed().left(3).toUpper();
  if (head == u"800") return RestoredLayout::L800;
  if (head == u"640") return RestoredLayout::L640;
  // Any other head, an empty field included, gives Other.
  return RestoredLayout::Other;
}

}  // namespace vandrel
