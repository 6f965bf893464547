#pragma once

#include "core/platform/text_file.h"

#include <QSize>
#include <QStringList>

namespace vandrel {

class SettingsFiles;

// The Fill the Screen layout, kept in layout.dat beside setscrn.dat (which
// then says 800x600, the designed layout to fall back to). Lines, read
// trimmed and in any case, unknown ones ignored:
//   FILL               the layout is chosen
//   SIZE 1280x800      the window's last size in it, without the frame
//   MAXIMISED          the window was maximised
// No file, or no FILL line: the designed layouts alone.
struct FillScreenChoice {
  bool chosen = false;
  QSize size;  // invalid when none was kept
  bool maximised = false;

  // A side beyond this is no window size: such a line is ignored.
  static constexpr int kLargestSide = 32767;

  static FillScreenChoice from_lines(const QStringList& lines);
  QStringList lines() const;

  bool operator==(const FillScreenChoice&) const = default;
};

// layout.dat of the settings directory; missing or unreadable: not chosen.
FillScreenChoice read_fill_screen(const SettingsFiles& files);
// Replaces layout.dat whole; on a failure the old file stays as it was.
WriteResult write_fill_screen(const SettingsFiles& files, const FillScreenChoice& choice);

}  // namespace vandrel
