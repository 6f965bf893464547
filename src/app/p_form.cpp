/*
 * Names the main window and sets its title.
 */
#include "app/p_form.h"

namespace vandrel {

PForm::PForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("p_form"));
  setWindowTitle(QStringLiteral("Vandrel"));
}

}  // namespace vandrel
