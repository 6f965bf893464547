#pragma once

#include <QString>

#include <functional>

namespace vandrel {

// Where the table hands a description the moment it is typed, before any
// Save, and what it tells that keeper once a Save has written the
// directory. The recovery journal is one; the table knows only this much of
// it.
class TypedTextKeeper {
 public:
  virtual ~TypedTextKeeper() = default;

  // Keeps `text` typed for the entry `name` of the directory `dir`, whose
  // stored description is `stored_text`. False only when keeping failed.
  virtual bool keep(const QString& dir, const QString& name, const QString& text,
                    const QString& stored_text) = 0;

  // The directory's descriptions were saved: `is_saved(name, text)` tells
  // whether a text kept for a name is now what the directory's file holds.
  using SavedCheck = std::function<bool(const QString& name, const QString& text)>;
  virtual void forget_saved(const QString& dir, const SavedCheck& is_saved) = 0;
};

}  // namespace vandrel
