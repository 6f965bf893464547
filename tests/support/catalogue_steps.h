#pragma once

// A window's catalogue driven as its controls would drive it, for tests of
// the journal and of saving without windows.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/directory_loader.h"
#include "core/recovery/recovery_journal.h"

#include <memory>

namespace vandrel::testing {

// A window's catalogue of the directory, as opening it fills it.
inline std::unique_ptr<Catalogue> open_catalogue(const QString& dir, RecoveryJournal* journal) {
  auto c = std::make_unique<Catalogue>();
  c->set_journal(journal);
  c->set_dir_text(dir);
  fill_catalogue(*c);
  c->set_current_name(c->file_name(1));
  return c;
}

inline int cell_of(const Catalogue& c, const QString& name) {
  for (int k = 1; k <= c.count(); ++k)
    if (c.file_name(k) == name) return k;
  return 0;
}

// Types a description for an entry as the box and a step would.
inline void type(Catalogue& c, const QString& name, const QString& text) {
  c.set_cur_index(cell_of(c, name));
  c.set_current_name(name);
  c.store_current_description(text);
}

}  // namespace vandrel::testing
