#pragma once

#include <span>

namespace vandrel {

// What putting an entry on the main screen does after the catalogue has
// moved to it.
enum class EntryStep {
  ShowTexts,    // name box, current name, description box
  LoadPicture,  // by the viewing flags
  Fold,         // under Actual Size with Fold
  Fit,          // under Fit to Image Screen with Maintain Ratio
};

// The commands that move to an entry differ in whether the typed text is
// kept for the entry left and in the order of their steps; each order has
// its name here rather than a copy of the sequence in each command.
struct EntryOrder {
  bool store_typed_description;
  std::span<const EntryStep> steps;
};

namespace entry_order {

using enum EntryStep;
inline constexpr EntryStep kNavigateSteps[] = {ShowTexts, LoadPicture, Fold};
inline constexpr EntryStep kLoadSteps[] = {ShowTexts, LoadPicture, Fold, Fit};
inline constexpr EntryStep kJumpSteps[] = {LoadPicture, Fold, Fit, ShowTexts};
inline constexpr EntryStep kPickSteps[] = {ShowTexts, LoadPicture, Fold};
inline constexpr EntryStep kTextSteps[] = {ShowTexts};

// Back, Forward, Refresh and the first entry; the fit follows in any case.
inline constexpr EntryOrder kNavigate{true, kNavigateSteps};
// The first entry of a directory just loaded.
inline constexpr EntryOrder kLoad{false, kLoadSteps};
// A name chosen from the name box's list: the texts come last.
inline constexpr EntryOrder kJump{true, kJumpSteps};
// The entry a description search found.
inline constexpr EntryOrder kSearch{true, kLoadSteps};
// A thumbnail picked to view: what was typed and not stored is dropped.
inline constexpr EntryOrder kPick{false, kPickSteps};
// A directory slide show's step: the texts move on, the picture stays.
inline constexpr EntryOrder kSlide{true, kTextSteps};
// The texts of an entry again, after its description changed elsewhere.
inline constexpr EntryOrder kTexts{false, kTextSteps};

}  // namespace entry_order

}  // namespace vandrel
