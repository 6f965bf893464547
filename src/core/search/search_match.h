#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace vandrel {

// The words of a search, prepared once for every directory.
struct SearchWords {
  explicit SearchWords(const QString& words);
  QString upper;      // as the designed search compares: letter by letter
  QByteArray utf8;    // the same in UTF-8, for the byte search
  bool ascii = false;  // `utf8` is ASCII
};

// The text a directory's entries are searched in: its stored upper-cased
// text, or, where that is empty because every description is ASCII, the
// descriptions as read, whose letters the search compares without case.
inline QByteArrayView searched_text(QByteArrayView descriptions, QByteArrayView upper) {
  return upper.isEmpty() ? descriptions : upper;
}

// Where `upper_words` (upper-cased UTF-8) first stands in `text`, ASCII
// letters compared without case and every other byte as it is: on an
// upper-cased text, exactly the byte search of the upper-cased words; on
// ASCII text, that search on the text upper-cased, without copying it.
// Nothing when it is not there; empty words stand at the start.
const char* find_without_case(QByteArrayView text, QByteArrayView upper_words);

// The positions (0, 1, ...) of the entries of a searched text (entries
// ended by NUL) that hold the words. A byte search of UTF-8 finds exactly
// what a letter search finds; empty words take every entry.
QList<int> entries_holding(QByteArrayView text, const SearchWords& words);

// The entries of a text of entries ended by NUL at the given positions (in
// rising order), as views into it; one missing at the end is left out.
QList<QByteArrayView> entries_at(QByteArrayView text, const QList<int>& positions);

// The line of a description that shows the match: the one where the words
// first begin (the first line for empty words). Nothing when the
// description does not hold the words by the designed search's rule, which
// has the last word on every candidate of the byte search.
std::optional<QString> matching_line(const QString& description, const SearchWords& words);
// The same for a description in UTF-8. An ASCII one with ASCII words, as
// nearly all are, is looked at as it is: upper-casing letter by letter
// then finds exactly what the byte search found.
std::optional<QString> matching_line(QByteArrayView description, const SearchWords& words);

}  // namespace vandrel
