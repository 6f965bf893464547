/*
 * Edits the HTML page settings held in the HtmlSettings the dialog is given, and keeps that
 * reference, so the settings must outlive the dialog. The constructor lays out four bold panels
 * with text boxes Text1–Text12 and check boxes Check1–Check7, storing each in texts_ or checks_ at
 * its number minus one. It then wires the rules between the boxes before calling fill(), so the
 * settings loaded in pass through those same rules. OK writes every box back as text, or as
 * "1"/"0" for ticks, and closes; Cancel and the frame close without writing anything.
 */
#include "gui/options/html_settings_dialog.h"

#include "core/options/settings.h"
#include "gui/common/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace vandrel {

namespace {

// Children of a bold panel keep the normal weight.
template <typename W>
W* at(W* widget, int left, int top, int width, int height) {
  QFont f = widget->font();
  f.setBold(false);
  widget->setFont(f);
  // Geometry is given in twips and converted by twips_rect.
  widget->setGeometry(twips_rect(left, top, width, height));
  return widget;
}

QGroupBox* panel(QWidget* parent, const QString& title, int left, int top, int width, int height) {
  auto* box = new QGroupBox(title, parent);
  QFont f(QStringLiteral("MS Sans Serif"));
  // The style hint lets font matching pick some sans serif face where the named family is missing.
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(8.25);
  f.setBold(true);
  box->setFont(f);
  box->setGeometry(twips_rect(left, top, width, height));
  return box;
}

QLabel* label(QWidget* parent, const QString& caption, int left, int top, int width,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  // Every label shares the check boxes' 255-twip height.
  auto* l = at(new QLabel(caption, parent), left, top, width, 255);
  l->setAlignment(align);
  return l;
}

// A caption wider than its designed place takes the room to its left, up
// to `leftmost`, and stays against the box on its right; where even that is
// too narrow, its letters get smaller until it can be read whole.
void widen_leftwards(QLabel* caption, int leftmost) {
  const auto needed = [caption] {
    // The +1 leaves a pixel of slack so the last letter is not clipped.
    return caption->fontMetrics().horizontalAdvance(caption->text()) + 1;
  };
  const QRect place = caption->geometry();
  if (needed() <= place.width()) return;
  // right() + 1 is the exclusive right edge, which stays fixed. For example, with a place 100
  // pixels wide ending at 149 and 130 needed, left = max(leftmost, 20); if leftmost is 40 the
  // label gets 40..149, 110 wide.
  const int left = std::max(leftmost, place.right() + 1 - needed());
  caption->setGeometry(left, place.top(), place.right() + 1 - left, place.height());
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont font = caption->font();
  // The font shrinks by 0.25 points per step, but never below 6 points, so a very long caption may
  // still be cut.
  while (needed() > caption->width() && font.pointSizeF() > 6) {
    font.setPointSizeF(font.pointSizeF() - 0.25);
    caption->setFont(font);
  }
}

}  // namespace

HtmlSettingsDialog::HtmlSettingsDialog(QWidget* main_window, HtmlSettings& html)
    : QDialog(main_window, Qt::Dialog), html_(html) {
  setObjectName(QStringLiteral("htmlset"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("HTML Settings"));
  resize(twips(6690), twips(6795));
  move(twips(1620), twips(435));

  // The number given is both the object name's digit and the slot in texts_ plus one, which fill()
  // and ok() rely on.
  auto text_box = [this](QWidget* parent, int n, int left, int top, int width) {
    auto* t = at(new QLineEdit(parent), left, top, width, 285);
    t->setObjectName(QStringLiteral("Text%1").arg(n));
    texts_[n - 1] = t;
    return t;
  };
  auto check_box = [this](QWidget* parent, int n, const QString& caption, int left, int top,
                          int width) {
    auto* c = at(new QCheckBox(caption, parent), left, top, width, 255);
    c->setObjectName(QStringLiteral("Check%1").arg(n));
    checks_[n - 1] = c;
    return c;
  };

  QGroupBox* general = panel(this, QStringLiteral("General HTML Settings"), 120, 120, 6495, 1095);
  label(general, QStringLiteral("Text Color"), 120, 240, 1620);
  text_box(general, 2, 1800, 240, 1335);
  label(general, QStringLiteral("Background Color"), 120, 600, 1620);
  text_box(general, 3, 1800, 600, 1335);
  label(general, QStringLiteral("Link Color"), 3360, 240, 1500);
  text_box(general, 4, 4920, 240, 1335);
  label(general, QStringLiteral("VLink Color"), 3360, 600, 1500);
  text_box(general, 5, 4920, 600, 1335);

  QGroupBox* top = panel(this, QStringLiteral("Top of the Page"), 120, 1320, 6495, 1815);
  label(top, QStringLiteral("Title of Web Page"), 120, 240, 6255, Qt::AlignCenter);
  text_box(top, 1, 120, 480, 6255);
  check_box(top, 6, QStringLiteral("Centered on Screen"), 120, 840, 3015);
  label(top, QStringLiteral("Font Size"), 3360, 840, 780);
  text_box(top, 6, 4200, 840, 375)->setText(QStringLiteral("3"));
  label(top, QStringLiteral("Top of the Page Comment"), 120, 1080, 6255, Qt::AlignCenter);
  text_box(top, 7, 120, 1320, 6255);

  QGroupBox* body = panel(this, QStringLiteral("Body of the Page"), 120, 3240, 6495, 1815);
  label(body, QStringLiteral("Font Size for Body"), 4320, 240, 1500);
  text_box(body, 12, 5880, 240, 375)->setText(QStringLiteral("2"));
  check_box(body, 4, QStringLiteral("Add the description"), 240, 240, 1815);
  check_box(body, 5, QStringLiteral("Links to actual images"), 2160, 240, 2055);
  auto* size = at(new QGroupBox(QStringLiteral("Size of the Image"), body), 120, 480, 6255, 855);
  check_box(size, 1, QStringLiteral("Just the name of the file "), 120, 240, 3015);
  check_box(size, 3, QStringLiteral("A full size image"), 3240, 240, 2895);
  check_box(size, 2, QStringLiteral("A small thumbnail"), 120, 480, 6015);
  QCheckBox* tables = check_box(body, 7, QStringLiteral("Tables"), 240, 1440, 1455);
  // Label3 and Label5 are kept as members so the Tables box can enable and disable them with their
  // text boxes.
  label3_ = label(body, QStringLiteral("Number of Images per Row"), 2040, 1440, 2000);
  label3_->setObjectName(QStringLiteral("Label3"));
  // Label3 may grow leftwards only as far as the right edge of the Tables box.
  widen_leftwards(label3_, tables->geometry().right() + 1);
  text_box(body, 8, 4080, 1440, 375)->setText(QStringLiteral("5"));
  label5_ = label(body, QStringLiteral("Size of Border"), 4800, 1440, 1160);
  label5_->setObjectName(QStringLiteral("Label5"));
  text_box(body, 9, 6000, 1440, 375)->setText(QStringLiteral("3"));
  // The per-row and border controls belong to table layout and start disabled until Check7 is
  // ticked.
  for (QWidget* w : {static_cast<QWidget*>(texts_[7]), static_cast<QWidget*>(texts_[8]),
                     static_cast<QWidget*>(label3_), static_cast<QWidget*>(label5_)})
    w->setEnabled(false);

  QGroupBox* bottom = panel(this, QStringLiteral("Bottom of the Page"), 120, 5160, 6495, 1095);
  label(bottom, QStringLiteral("Bottom of the Page Comment"), 240, 360, 6135, Qt::AlignCenter);
  text_box(bottom, 10, 240, 600, 6135);

  // Leftmost 0 lets this caption extend to the dialog's own left edge.
  widen_leftwards(label(this, QStringLiteral("Owner of this Web Page"), 120, 6360, 1880), 0);
  text_box(this, 11, 2040, 6360, 1815);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(twips_rect(4080, 6360, 1215, 375));
  connect(ok, &QPushButton::clicked, this, &HtmlSettingsDialog::ok);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  cancel->setGeometry(twips_rect(5400, 6360, 1215, 375));
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);

  // The three image sizes exclude each other; none ticked is allowed.
  for (int n = 1; n <= 3; ++n) {
    // Ticking one size unticks the other two. Unticking does nothing, so all three may be left
    // clear, and the toggles this causes return at once.
    connect(checks_[n - 1], &QCheckBox::toggled, this, [this, n](bool on) {
      if (!on) return;
      for (int other = 1; other <= 3; ++other)
        if (other != n) checks_[other - 1]->setChecked(false);
    });
  }
  // A page with descriptions is never laid out in a table.
  connect(checks_[3], &QCheckBox::toggled, this, [this](bool on) {
    // Clearing Check7 here also fires its own handler below, which disables the table controls.
    if (on) checks_[6]->setChecked(false);
    checks_[6]->setEnabled(!on);
  });
  connect(checks_[6], &QCheckBox::toggled, this, [this](bool on) {
    for (QWidget* w : {static_cast<QWidget*>(texts_[7]), static_cast<QWidget*>(texts_[8]),
                       static_cast<QWidget*>(label3_), static_cast<QWidget*>(label5_)})
      w->setEnabled(on);
  });

  // Run after every connection, so ticks loaded from the settings enable or disable the related
  // controls just as clicks would.
  fill();
}

void HtmlSettingsDialog::fill() {
  // Boxes are only ever ticked here, since all start unticked. Entries 1–6 of this array must stay
  // in Check1–Check6 order.
  const QString* flags[] = {&html_.namecheck, &html_.nailcheck, &html_.piccheck,
                            &html_.desccheck, &html_.linkcheck, &html_.centercheck};
  for (int n = 1; n <= 6; ++n)
    if (flag_on(*flags[n - 1])) checks_[n - 1]->setChecked(true);
  // Check4 is already set by the loop above, so a saved table flag is ignored when descriptions
  // are on, matching the rule that ticking Check4 clears Check7.
  if (flag_on(html_.framecheck) && !checks_[3]->isChecked()) checks_[6]->setChecked(true);

  const std::pair<int, const QString*> boxes[] = {
      {1, &html_.webtitle},  {2, &html_.text_color}, {3, &html_.bg_color},
      {4, &html_.link_color}, {5, &html_.vl_color},  {6, &html_.font_size},
      {7, &html_.top_par},   {8, &html_.num_row},    {9, &html_.bordersize},
      {10, &html_.bot_par},  {11, &html_.bot_Author}, {12, &html_.font_body}};
  // The settings overwrite every box, including the constructor's preset digits.
  for (const auto& [n, field] : boxes) texts_[n - 1]->setText(*field);
}

void HtmlSettingsDialog::ok() {
  auto flag = [this](int n) {
    // Ticks are stored as the strings "1" and "0".
    return checks_[n - 1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  };
  html_.namecheck = flag(1);
  html_.nailcheck = flag(2);
  html_.piccheck = flag(3);
  html_.desccheck = flag(4);
  html_.linkcheck = flag(5);
  html_.centercheck = flag(6);
  html_.framecheck = flag(7);

  // Must list the fields in Text1–Text12 order, matching the pairs in fill(), or values would be
  // saved into the wrong settings.
  QString* fields[] = {&html_.webtitle,  &html_.text_color, &html_.bg_color, &html_.link_color,
                       &html_.vl_color,  &html_.font_size,  &html_.top_par,  &html_.num_row,
                       &html_.bordersize, &html_.bot_par,   &html_.bot_Author, &html_.font_body};
  for (int n = 1; n <= 12; ++n) *fields[n - 1] = texts_[n - 1]->text();
  // The settings are already written by now; closing then deletes the dialog.
  close();
}

}  // namespace vandrel
