#pragma once

#include <QHashFunctions>
#include <QStringView>

namespace vandrel {

// A name as the key of a QHash or QSet, looked up as a view: no string is
// made for a name only to look it up. A directory load hashes every picture's
// name twice or more, and Qt's own string hash costs several times what
// this one does on names of a dozen characters.
struct NameKey {
  QStringView name;
  friend bool operator==(NameKey a, NameKey b) noexcept { return a.name == b.name; }
};

// FNV-1a over the characters, then mixed so that the low bits QHash picks
// a bucket by depend on every bit of every character.
inline size_t qHash(NameKey key, size_t seed = 0) noexcept {
  quint64 h = quint64(seed) ^ 0xcbf29ce484222325u;
  for (const QChar ch : key.name) h = (h ^ ch.unicode()) * 0x100000001b3u;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdu;
  h ^= h >> 33;
  return size_t(h);
}

}  // namespace vandrel
