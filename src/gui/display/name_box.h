#pragma once

class QComboBox;
class QEvent;
class QString;

namespace vandrel {

// The name box jumps only when a name is chosen from its list. An editable
// combo box would also complete typed text and, when it loses the focus,
// look the typed text up ignoring case and jump to what it finds; both go.
void jump_only_on_choice(QComboBox& box);

// Shows `name` in the box. The list's current item follows it where the
// list holds it, so that Up, Down and the wheel start from the name shown.
void show_name(QComboBox& box, const QString& name);

// Whether `event` gives the focus the way a person does: a click, Tab or
// Backtab, or a shortcut. Focus coming back when a window is activated again
// (after a notice closes, say) or set by the program does not count.
bool is_focus_given_by_person(const QEvent& event);

}  // namespace vandrel
