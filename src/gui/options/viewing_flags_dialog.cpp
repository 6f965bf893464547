/*
 * Shows one check box for each of BMP, GIF and JPG, ticked from the matching ViewerSettings flag.
 * On OK it writes each box back into its flag as "1" or an empty string. Nothing is written until
 * OK, so closing the window any other way leaves the flags as they were.
 */
#include "gui/options/viewing_flags_dialog.h"

#include "core/options/settings.h"
#include "gui/common/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace vandrel {

ViewingFlagsDialog::ViewingFlagsDialog(QWidget* main_window, ViewerSettings& viewer)
    : QDialog(main_window, Qt::Dialog), viewer_(viewer) {
  setObjectName(QStringLiteral("viewimage"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Image Viewing"));
  resize(twips(4470), twips(2055));
  move(twips(2850), twips(2130));

  auto* heading = new QLabel(
      QStringLiteral("I can view Images of these types without an external viewer : "), this);
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  heading->setGeometry(twips_rect(120, 120, 4215, 435));

  const QString captions[] = {QStringLiteral("All Image Files ending with .BMP"),
                              QStringLiteral("All Image Files ending with .GIF"),
                              QStringLiteral("All Image Files ending with .JPG")};
  const QString* flags[] = {&viewer_.bmpshow, &viewer_.gifshow, &viewer_.jpgshow};
  for (int n = 1; n <= 3; ++n) {
    // Rows step down by 240: n = 1, 2, 3 give tops 600, 840 and 1080.
    const int top = 600 + (n - 1) * 240;
    // A small box whose own caption does not show; the label beside it
    // names it.
    auto* box = new QCheckBox(this);
    box->setObjectName(QStringLiteral("Check%1").arg(n));
    box->setGeometry(twips_rect(720, top, 255, 255));
    // The accessible name gives screen readers the caption the box itself lacks.
    box->setAccessibleName(captions[n - 1]);
    auto* label = new QLabel(captions[n - 1], this);
    label->setGeometry(twips_rect(1020, top, 3255, 255));
    label->setBuddy(box);
    box->setChecked(flag_on(*flags[n - 1]));
    checks_[n - 1] = box;
  }

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(twips_rect(1920, 1560, 855, 375));
  connect(ok, &QPushButton::clicked, this, [this] {
    // Same order as flags above, so checks_[n - 1] writes back the flag it was read from.
    QString* targets[] = {&viewer_.bmpshow, &viewer_.gifshow, &viewer_.jpgshow};
    for (int n = 1; n <= 3; ++n)
      *targets[n - 1] = checks_[n - 1]->isChecked() ? QStringLiteral("1") : QString();
    close();
  });
}

}  // namespace vandrel
