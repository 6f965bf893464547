#include "core/search/search_match.h"

#include "core/catalogue/description_search.h"

#include <cstring>

namespace vandrel {

SearchWords::SearchWords(const QString& words)
    : upper(upper_letter_by_letter(words)), utf8(upper.toUtf8()) {}

QByteArrayView upper_descriptions(QByteArrayView descriptions, QByteArrayView upper,
                                  QByteArray& scratch) {
  if (!upper.isEmpty() || descriptions.isEmpty()) return upper;
  scratch.resize(descriptions.size());
  const char* in = descriptions.data();
  char* out = scratch.data();
  // Written without a branch, so that the compiler makes it a vector loop.
  for (qsizetype i = 0, n = descriptions.size(); i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    out[i] = char(c - ((unsigned char)(c - 'a') < 26 ? 32 : 0));
  }
  return scratch;
}

QList<int> entries_holding(QByteArrayView upper, const SearchWords& words) {
  QList<int> found;
  const char* const begin = upper.data();
  const char* const end = begin + upper.size();
  const char* at = begin;
  int entry = 0;
  while (at < end) {
    const char* hit = words.utf8.isEmpty()
                          ? at
                          : static_cast<const char*>(::memmem(at, size_t(end - at),
                                                              words.utf8.constData(),
                                                              size_t(words.utf8.size())));
    if (!hit) break;
    // Count the entries passed on the way; the words hold no NUL, so a
    // hit never spans two entries.
    for (const char* p = at; (p = static_cast<const char*>(std::memchr(p, '\0', size_t(hit - p))));
         ++p)
      ++entry;
    found.append(entry);
    const char* entry_end = static_cast<const char*>(std::memchr(hit, '\0', size_t(end - hit)));
    if (!entry_end) break;
    at = entry_end + 1;
    ++entry;
  }
  return found;
}

QList<QByteArrayView> entries_at(QByteArrayView text, const QList<int>& positions) {
  QList<QByteArrayView> out;
  out.reserve(positions.size());
  const char* at = text.data();
  const char* const end = at + text.size();
  int entry = 0;
  for (int wanted : positions) {
    while (entry < wanted && at < end) {
      const char* next = static_cast<const char*>(std::memchr(at, '\0', size_t(end - at)));
      at = next ? next + 1 : end;
      ++entry;
    }
    if (entry != wanted || at >= end) break;
    const char* stop = static_cast<const char*>(std::memchr(at, '\0', size_t(end - at)));
    if (!stop) stop = end;
    out.append(QByteArrayView(at, stop - at));
  }
  return out;
}

std::optional<QString> matching_line(const QString& description, const SearchWords& words) {
  qsizetype at = 0;
  if (words.upper.isEmpty()) {
    if (description.isEmpty()) return std::nullopt;
  } else {
    at = upper_letter_by_letter(description).indexOf(words.upper);
    if (at < 0) return std::nullopt;
  }
  const qsizetype from = at <= 0 ? 0 : description.lastIndexOf(u'\n', at - 1) + 1;
  qsizetype to = description.indexOf(u'\n', from);
  if (to < 0) to = description.size();
  return description.mid(from, to - from);
}

}  // namespace vandrel
