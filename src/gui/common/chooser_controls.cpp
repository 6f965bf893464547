/*
 * Creates the shared chooser controls as children of `dialog` at fixed twips places and returns
 * pointers to them, then points the directory list at the working directory. The caller connects
 * OK and the lists' signals after this returns.
 */
#include "gui/common/chooser_controls.h"

#include "gui/common/directory_lists.h"
#include "gui/common/twips.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace vandrel {

ChooserControls build_chooser_controls(QWidget* dialog, const QString& file_pattern,
                                       const QString& pattern_text) {
  // Cancel's close therefore deletes the dialog and every control made here.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFixedSize(twips(6690), twips(4095));

  // Value-initialised, so each pointer stays null until it is assigned below.
  ChooserControls c{};
  c.text1 = new QLineEdit(dialog);
  c.text1->setObjectName(QStringLiteral("text1"));
  c.text1->setGeometry(twips_rect(120, 120, 4095, 375));

  c.ok = new QPushButton(QStringLiteral("OK"), dialog);
  c.ok->setObjectName(QStringLiteral("Command1"));
  c.ok->setGeometry(twips_rect(4320, 120, 1095, 375));
  // No default button: Enter in the text box has no effect.
  c.ok->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("Command2"));
  cancel->setGeometry(twips_rect(5520, 120, 1095, 375));
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QWidget::close);

  c.lists = new DirectoryLists(dialog, file_pattern);
  c.lists->dir1()->setGeometry(twips_rect(3000, 600, 3615, 2955));
  c.lists->file1()->setGeometry(twips_rect(120, 600, 2775, 2985));
  c.lists->drive1()->setGeometry(twips_rect(120, 3720, 2775, 315));

  c.text2 = new QLineEdit(pattern_text, dialog);
  c.text2->setObjectName(QStringLiteral("Text2"));
  c.text2->setGeometry(twips_rect(3000, 3720, 3615, 285));
  // textEdited fires only on the user's edits, not on the text given to the constructor, so
  // `file_pattern` stays in force until the box is edited.
  QObject::connect(c.text2, &QLineEdit::textEdited, c.lists, &DirectoryLists::set_pattern);

  // Runs last, so the first path_changed fills the file list with `file_pattern`. A caller's own
  // connections come later and miss it. An unreadable working directory leaves the lists empty.
  c.lists->set_path(QDir::currentPath());
  return c;
}

}  // namespace vandrel
