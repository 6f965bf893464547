/*
 * Lays out the viewer dialog at fixed positions, shows the current viewer_.browser, and takes a
 * new path typed into Text1 or picked through a BrowserDialog. OK rejects a blank path with a
 * notice and keeps the dialog open. Otherwise it sets the path in memory, writes it through
 * files_, and closes even when the write failed, after a notice that the choice lasts only this
 * run.
 */
#include "gui/options/viewer_chooser_dialog.h"

#include "gui/options/options_texts.h"
#include "gui/options/browser_dialog.h"
#include "core/options/settings.h"
#include "gui/common/single_window.h"
#include "gui/common/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vandrel {

namespace {

// Makes a centred label as a child of `parent`, so Qt deletes it with the dialog; callers may
// ignore the returned pointer.
QLabel* centred(QWidget* parent, const char* name, const QString& text, QRect place) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setAlignment(Qt::AlignCenter);
  l->setGeometry(place);
  return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect place) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(place);
  return b;
}

}  // namespace

// CustomizeWindowHint with only the title and close hints leaves a title bar with a close button
// and no minimise or maximise buttons.
ViewerChooserDialog::ViewerChooserDialog(QWidget* main_window, ViewerSettings& viewer, const SettingsFiles& files,
                       Notice notice)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      viewer_(viewer),
      files_(files),
      notice_(std::move(notice)) {
  setObjectName(QStringLiteral("main_viewer"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Select a Viewer"));
  setFixedSize(twips(6690), twips(1890));
  move(twips(1485), twips(2220));

  centred(this, "Label2", QStringLiteral("Your external Browser is Currently : "),
          twips_rect(240, 0, 6375, 255));
  // The viewer in force is read once, here; the label does not follow later changes.
  centred(this, "browse_name", viewer_.browser, twips_rect(120, 360, 6615, 255));
  centred(this, "label1", QStringLiteral("Which Viewer would you like to use ?"),
          twips_rect(240, 600, 6495, 255));
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setGeometry(twips_rect(120, 960, 5175, 375));

  connect(button(this, "Command1", QStringLiteral("OK"), twips_rect(5400, 960, 1215, 375)),
          &QPushButton::clicked, this, &ViewerChooserDialog::ok);
  connect(button(this, "Command2", QStringLiteral("Browse"), twips_rect(5400, 1440, 1215, 375)),
          &QPushButton::clicked, this, &ViewerChooserDialog::browse);
  connect(button(this, "Command3", QStringLiteral("Cancel"), twips_rect(4200, 1440, 1095, 375)),
          &QPushButton::clicked, this, &QWidget::close);
}

void ViewerChooserDialog::ok() {
  const QString path = text1_->text();
  // An empty path names no program: "-" is the only way to say "none".
  if (path.trimmed().isEmpty()) {
    notice_(viewer_path_needed_text());
    return;
  }
  // Set before the write, so a failed write still leaves the new viewer in force for this run.
  viewer_.browser = path;
  const WriteResult written = files_.write_browser(path);
  if (!written)
    notice_(viewer_for_this_run_only_text(written));
  close();
}

void ViewerChooserDialog::browse() {
  auto* chooser = show_single<BrowserDialog>(parentWidget(), QStringLiteral("browser"),
                                             [this] { return new BrowserDialog(parentWidget()); });
  // UniqueConnection skips the connect when this chooser is already connected to Text1, so
  // repeated Browse clicks add no second connection.
  connect(chooser, &BrowserDialog::program_chosen, text1_, &QLineEdit::setText,
          Qt::UniqueConnection);
}

}  // namespace vandrel
