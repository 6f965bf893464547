#pragma once

#include <QString>

namespace vandrel {

class Catalogue;

// The first entry, from cell 1 on, whose stored description holds the text,
// ignoring case; 0 when none does. The text is taken as typed (not trimmed,
// not a pattern); an empty text matches the first non-empty description.
int search_descriptions(const Catalogue& catalogue, const QString& text);

// The search's own upper case: letter by letter, each letter staying one
// letter (so lengths and positions are kept; "ß" stays "ß").
QString upper_letter_by_letter(const QString& text);

// Whether a stored description holds a text already upper-cased by
// upper_letter_by_letter(), as the search compares them.
bool description_holds(const QString& desc, const QString& wanted_upper);

}  // namespace vandrel
