#pragma once

#include <QString>

namespace vandrel {

class Catalogue;

// The first entry, from cell 1 on, whose stored description holds the text,
// ignoring case; 0 when none does. The text is taken as typed (not trimmed,
// not a pattern); an empty text matches the first non-empty description.
int search_descriptions(const Catalogue& catalogue, const QString& text);

}  // namespace vandrel
