/*
 * Keeps the chosen picture endings as bits of one unsigned mask, where bit i stands for the i-th
 * entry of endings(). Reading kinds.dat sets a bit for each recognised line. Writing lists the set
 * bits in endings() order. takes() checks a file name's ending against the mask.
 */
#include "core/options/picture_kinds.h"

#include "core/options/settings.h"

namespace vandrel {

namespace {

const QString kKindsFile = QStringLiteral("kinds.dat");
// One ending a line: nine endings, with room for blank lines and repeats
// written by hand. A longer file is read no further.
constexpr qint64 kKindsBytes = 8 * 1024;

// The bit of an ending in bits_, or -1 for an ending that cannot be chosen.
int bit_of(const QString& ending) {
  // indexOf compares case-sensitively, so callers pass upper-cased endings. An unknown ending
  // gives -1, which every caller tests before shifting.
  return int(PictureKinds::endings().indexOf(ending));
}

}  // namespace

const QStringList& PictureKinds::endings() {
  static const QStringList kEndings = {
      QStringLiteral("JPEG"), QStringLiteral("JPE"),  QStringLiteral("PNG"),
      QStringLiteral("WEBP"), QStringLiteral("TIF"),  QStringLiteral("TIFF"),
      QStringLiteral("HEIC"), QStringLiteral("HEIF"), QStringLiteral("AVIF")};
  return kEndings;
}

PictureKinds PictureKinds::all() {
  PictureKinds kinds;
  // With nine endings this is (1 << 9) - 1 = 511, one bit set for each ending.
  kinds.bits_ = (1u << endings().size()) - 1;
  return kinds;
}

PictureKinds PictureKinds::from_lines(const QStringList& lines) {
  PictureKinds kinds;
  // A repeated line sets the same bit again, and set_chosen ignores unknown lines, so a file of
  // "png", " PNG " and "gif" chooses PNG alone.
  for (const QString& line : lines) kinds.set_chosen(line.trimmed().toUpper(), true);
  return kinds;
}

QStringList PictureKinds::chosen_endings() const {
  QStringList chosen;
  for (const QString& ending : endings())
    if (is_chosen(ending)) chosen.append(ending);
  return chosen;
}

bool PictureKinds::is_chosen(const QString& ending) const {
  const int bit = bit_of(ending);
  // The bit >= 0 test runs first, so no shift by a negative amount happens.
  return bit >= 0 && (bits_ & (1u << bit));
}

void PictureKinds::set_chosen(const QString& ending, bool chosen) {
  const int bit = bit_of(ending);
  if (bit < 0) return;
  if (chosen)
    bits_ |= 1u << bit;
  else
    bits_ &= ~(1u << bit);
}

bool PictureKinds::takes(const QString& name) const {
  // Example: "photo.jpeg" gives "JPEG", which is bit 0, so the name is taken only when JPEG is
  // chosen. An empty mask takes nothing.
  return bits_ != 0 && is_chosen(name_ending(name));
}

QString name_ending(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  // "a.b.png" gives "PNG". "name." gives an empty ending, which bit_of does not find, so no kind
  // takes it.
  return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

PictureKinds read_picture_kinds(const SettingsFiles& files) {
  return PictureKinds::from_lines(read_first_lines(files.path(kKindsFile), -1, kKindsBytes).value_or(QStringList()));
}

WriteResult write_picture_kinds(const SettingsFiles& files, const PictureKinds& kinds) {
  return replace_file_lines(files.path_to_write(kKindsFile), kinds.chosen_endings());
}

}  // namespace vandrel
