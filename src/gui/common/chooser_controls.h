#pragma once

class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace vandrel {

class DirectoryLists;

// The controls that the folder choosers and the open-a-list dialog share,
// at their designed places in a dialog of 6690 by 4095 twips: the path box,
// OK and Cancel (which closes the dialog), the drive, directory and file
// lists starting on the working directory, and the pattern box whose every
// edit becomes the file list's pattern.
struct ChooserControls {
  QLineEdit* text1;
  QPushButton* ok;
  DirectoryLists* lists;
  QLineEdit* text2;
};

ChooserControls build_chooser_controls(QWidget* dialog, const QString& file_pattern,
                                       const QString& pattern_text);

}  // namespace vandrel
