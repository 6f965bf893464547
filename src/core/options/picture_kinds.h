#pragma once

#include "core/platform/text_file.h"

#include <QString>
#include <QStringList>

namespace vandrel {

class SettingsFiles;

// The picture kinds a person may add to the GIF, JPG and BMP pictures the
// catalogue always takes, each known by a file-name ending. kinds.dat keeps
// the chosen ones, one ending a line.
class PictureKinds {
 public:
  // Every ending that can be chosen, in the order the dialog and kinds.dat
  // list them.
  static const QStringList& endings();
  static PictureKinds all();

  // Lines of kinds.dat: trimmed, any case; unknown lines are ignored.
  static PictureKinds from_lines(const QStringList& lines);
  // The chosen endings, in the order of endings().
  QStringList chosen_endings() const;

  bool is_chosen(const QString& ending) const;
  void set_chosen(const QString& ending, bool chosen);
  bool none() const { return bits_ == 0; }

  // Whether the part of `name` after its last dot, upper-cased, is a chosen
  // ending. A name without a dot is never taken here.
  bool takes(const QString& name) const;

  bool operator==(const PictureKinds&) const = default;

 private:
  unsigned bits_ = 0;
};

// The part of a name after its last dot, upper-cased; empty without a dot.
QString name_ending(const QString& name);

// kinds.dat of the settings directory; missing or unreadable: none chosen.
PictureKinds read_picture_kinds(const SettingsFiles& files);
// Replaces kinds.dat whole; on a failure the old file stays as it was.
WriteResult write_picture_kinds(const SettingsFiles& files, const PictureKinds& kinds);

}  // namespace vandrel
