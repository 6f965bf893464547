/*
 * Helpers for the editable name combo box: they stop jumps on typed text, show a name with the
 * list kept in step, and tell focus given by a person from other focus.
 */
#include "gui/display/name_box.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace vandrel {

void jump_only_on_choice(QComboBox& box) {
  box.setCompleter(nullptr);
  // The box's own reaction to the end of editing is the lookup by typed text.
  if (QLineEdit* edit = box.lineEdit())
    QObject::disconnect(edit, &QLineEdit::editingFinished, &box, nullptr);
}

void show_name(QComboBox& box, const QString& name) {
  // The match is exact and case-sensitive; with no match the list's current item stays and only
  // the edit text changes.
  const int item = box.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (item >= 0) box.setCurrentIndex(item);
  box.setEditText(name);
}

bool is_focus_given_by_person(const QEvent& event) {
  if (event.type() != QEvent::FocusIn) return false;
  switch (static_cast<const QFocusEvent&>(event).reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      return true;
    default:
      return false;
  }
}

}  // namespace vandrel
