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
};

// A directory's descriptions upper-cased as the search compares them: its
// stored upper-cased text, or, where that is empty because every
// description is ASCII, the descriptions upper-cased into `scratch`.
QByteArrayView upper_descriptions(QByteArrayView descriptions, QByteArrayView upper,
                                  QByteArray& scratch);

// The positions (0, 1, ...) of the entries of a directory's upper-cased
// text (entries ended by NUL) that hold the words. A byte search of UTF-8
// finds exactly what a letter search finds; empty words take every entry.
QList<int> entries_holding(QByteArrayView upper, const SearchWords& words);

// The entries of a text of entries ended by NUL at the given positions (in
// rising order), as views into it; one missing at the end is left out.
QList<QByteArrayView> entries_at(QByteArrayView text, const QList<int>& positions);

// The line of a description that shows the match: the one where the words
// first begin (the first line for empty words). Nothing when the
// description does not hold the words by the designed search's rule, which
// has the last word on every candidate of the byte search.
std::optional<QString> matching_line(const QString& description, const SearchWords& words);

}  // namespace vandrel
