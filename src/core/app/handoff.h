#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vandrel {

// What one command leaves for a later one: a dialog's choice for the
// deferred action it arms, the flags of a starting slide show, the picked
// thumbnail. The main window shows each in a hidden text of its own.
struct Handoff {
  QString list_to_read;             // the open-a-list dialog's file
  QString list_to_write;            // the save-a-list dialog's file
  std::optional<bool> loop;         // the running show's Loop, once one started
  bool list_show_starting = false;  // a list show's slide window keeps its first fill
  QString thumbnail_pick;           // the name under the clicked thumbnail

  bool operator==(const Handoff&) const = default;
};

// The hidden texts, in their window names' order, and what each shows.
struct HiddenText {
  const char* name;
  QString text;
};
inline constexpr int kHiddenTextCount = 5;
std::array<HiddenText, kHiddenTextCount> hidden_texts(const Handoff& handoff);

}  // namespace vandrel
