#pragma once

#include <QString>

#include <utility>

namespace vandrel {

// What a core operation did, for the windows (or any other front end) to
// word: the kind of ending, and the detail a sentence about it needs. Each
// operation has its own enum of kinds, so a switch over it names every
// ending the operation has and no other; the detail is the same for all.
template <typename Kind>
struct Outcome {
  Outcome(Kind k = Kind{}, QString on_path = {}, int how_many = 0, QString error = {})
      : kind(k), path(std::move(on_path)), count(how_many), system_error(std::move(error)) {}

  Kind kind;
  QString path;          // the file or folder the ending concerns
  int count = 0;         // how many, where the ending counts something
  QString system_error;  // what the system said, where something failed

  bool is(Kind k) const { return kind == k; }
  bool operator==(const Outcome&) const = default;
};

}  // namespace vandrel
