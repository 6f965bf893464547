#include "core/search/search_match.h"

#include "core/catalogue/description_search.h"

#include <algorithm>
#include <cstring>

namespace vandrel {

namespace {

bool is_ascii(QByteArrayView bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

}  // namespace

SearchWords::SearchWords(const QString& words)
    : upper(upper_letter_by_letter(words)), utf8(upper.toUtf8()), ascii(is_ascii(utf8)) {}

namespace {

// Sixteen bytes at a time: GCC and Clang make these SIMD instructions
// where the machine has them, and plain word operations where it has not.
using Block = unsigned char __attribute__((vector_size(16)));
constexpr qsizetype kBlock = sizeof(Block);

Block load(const char* at) {
  Block b;
  std::memcpy(&b, at, sizeof b);
  return b;
}

Block splat(unsigned char c) {
  Block b;
  for (qsizetype i = 0; i < kBlock; ++i) b[i] = c;
  return b;
}

bool is_ascii_letter(unsigned char c) { return unsigned((c | 0x20) - 'a') < 26; }

unsigned char upper_ascii(unsigned char c) { return unsigned(c - 'a') < 26 ? c - 32 : c; }

bool same_without_case(const char* at, QByteArrayView upper_words) {
  for (qsizetype i = 0; i < upper_words.size(); ++i)
    if (upper_ascii(static_cast<unsigned char>(at[i])) !=
        static_cast<unsigned char>(upper_words[i]))
      return false;
  return true;
}

// One byte of the words as the block compare takes it: a letter matches
// either case once the case bit is set on both sides.
struct ByteProbe {
  Block case_bit;
  Block wanted;
  explicit ByteProbe(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    const unsigned char bit = is_ascii_letter(u) ? 0x20 : 0;
    case_bit = splat(bit);
    wanted = splat(u | bit);
  }
  Block matches(const char* at) const { return Block((load(at) | case_bit) == wanted); }
};

bool any(Block b) {
  quint64 halves[2];
  std::memcpy(halves, &b, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

const char* find_without_case(QByteArrayView text, QByteArrayView upper_words) {
  const qsizetype n = upper_words.size();
  const char* at = text.data();
  if (n == 0) return at;
  if (n > text.size()) return nullptr;
  // Where the words may start: up to `last_start`.
  const char* const last_start = at + (text.size() - n);
  // Candidates are where both the first and the last byte of the words
  // stand, sixteen starts at a time; each is then compared whole.
  const ByteProbe first(upper_words.front());
  const ByteProbe last(upper_words.back());
  for (; last_start - at >= kBlock - 1; at += kBlock) {
    const Block both = first.matches(at) & last.matches(at + n - 1);
    if (!any(both)) continue;
    for (qsizetype i = 0; i < kBlock; ++i)
      if (both[i] && same_without_case(at + i, upper_words)) return at + i;
  }
  for (; at <= last_start; ++at)
    if (same_without_case(at, upper_words)) return at;
  return nullptr;
}

QList<int> entries_holding(QByteArrayView text, const SearchWords& words) {
  QList<int> found;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* at = begin;
  int entry = 0;
  while (at < end) {
    const char* hit = find_without_case(QByteArrayView(at, end - at), words.utf8);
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

std::optional<QString> matching_line(QByteArrayView description, const SearchWords& words) {
  if (!words.ascii || !is_ascii(description))
    return matching_line(QString::fromUtf8(description), words);
  const char* at = description.data();
  if (!words.utf8.isEmpty()) {
    at = find_without_case(description, words.utf8);
    if (!at) return std::nullopt;
  } else if (description.isEmpty()) {
    return std::nullopt;
  }
  const qsizetype hit = at - description.data();
  const qsizetype from = hit <= 0 ? 0 : description.first(hit).lastIndexOf('\n') + 1;
  qsizetype to = description.indexOf('\n', from);
  if (to < 0) to = description.size();
  return QString::fromLatin1(description.sliced(from, to - from));
}

}  // namespace vandrel
