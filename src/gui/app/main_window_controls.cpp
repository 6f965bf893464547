/*
 * Creates the main window's central widget and every control on it. Each control is named with its
 * design name and given the geometry that the designed layout lists for that name. Once all
 * controls exist, they are handed to a new ImageDisplay, and the window filters their events. The
 * session must already exist, since its handoff names the hidden labels.
 */
#include "gui/app/main_window.h"

#include "gui/display/image_display.h"
#include "gui/display/name_box.h"
#include "gui/display/picture_controls.h"
#include "core/display/screen_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>

// The main window's controls, made with their design names and placed
// where the designed layout puts them.

namespace vandrel {

namespace {

// Every designed-layout entry whose name equals `name` sets the geometry, so a later duplicate
// wins. A name missing from the list leaves the widget at its default geometry.
template <typename W>
W* place(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  for (const ControlPlace& p : control_places(Layout::Designed))
    if (qstrcmp(p.name, name) == 0) widget->setGeometry(p.left, p.top, p.width, p.height);
  return widget;
}

QCheckBox* check_box(QWidget* parent, const char* name, const QString& caption) {
  return place(new QCheckBox(caption, parent), name);
}

// With autoDefault off, focus does not make a button the default. Enter is handled by eventFilter,
// which clicks the focused button or else Forward.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = place(new QPushButton(caption, parent), name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

void MainWindow::build_controls() {
  screen_ = new QWidget(this);
  screen_->setObjectName(QStringLiteral("client_area"));
  setCentralWidget(screen_);

  picture_box_ = place(new PictureBox(screen_), "image_spot");
  stretch_image_ = place(new StretchImage(screen_), "Image_hole");

  dir_caption_ = place(new QLabel(screen_), "Label14");
  dir_caption_->setWordWrap(true);
  dir_caption_->setTextFormat(Qt::PlainText);
  dir_caption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  dir_text_ = place(new QLineEdit(screen_), "dir_list");
  dir_text_->hide();

  fit_to_screen_box_ = check_box(screen_, "Check1", QStringLiteral("Fit to Image Screen"));
  actual_size_box_ = check_box(screen_, "Check2", QStringLiteral("Actual Size"));
  // It is created before Fold, so the default tab order, which follows creation order, reaches
  // Maintain Ratio first.
  maintain_ratio_box_ = check_box(screen_, "Check4", QStringLiteral("Maintain Ratio"));
  fold_box_ = check_box(screen_, "Check3", QStringLiteral("Fold"));
  maintain_ratio_box_->setChecked(true);

  back_button_ = button(screen_, "Command1", QStringLiteral("Back"));
  refresh_button_ = button(screen_, "Command3", QStringLiteral("Refresh"));
  forward_button_ = button(screen_, "Command2", QStringLiteral("Forward"));
  forward_button_->setDefault(true);

  place(new QLabel(QStringLiteral("File Name"), screen_), "Label1");
  name_box_ = place(new QComboBox(screen_), "combo1");
  name_box_->setEditable(true);
  // NoInsert keeps typed names out of the list. load_directory casts the model to
  // QStringListModel, so any replacement model must stay of that type.
  name_box_->setInsertPolicy(QComboBox::NoInsert);
  // The list is set whole at each load: one model reset, not a thousand inserts.
  name_box_->setModel(new QStringListModel(name_box_));
  jump_only_on_choice(*name_box_);
  current_name_ = place(new QLineEdit(screen_), "file_hole");
  current_name_->setEnabled(false);
  current_name_->hide();

  place(new QLabel(QStringLiteral("Description"), screen_), "Label2");
  description_box_ = place(new QPlainTextEdit(screen_), "desc_hole");
  // As the designed text box: Tab moves on; a tab character would be saved.
  description_box_->setTabChangesFocus(true);
  // The font is copied, changed and set back, because setFont takes a whole font.
  QFont desc_font = description_box_->font();
  desc_font.setPointSize(12);
  desc_font.setBold(true);
  description_box_->setFont(desc_font);

  search_text_ = place(new QLineEdit(screen_), "search_txt");
  search_button_ = button(screen_, "search_button", QStringLiteral("Search"));

  const auto texts = hidden_texts(session_.handoff());
  // One hidden plain-text label is made per handoff text, so hidden_texts must return at least
  // kHiddenTextCount entries. These labels get no place and keep their default geometry.
  for (int k = 0; k < kHiddenTextCount; ++k) {
    hidden_texts_[k] = new QLabel(screen_);
    hidden_texts_[k]->setObjectName(QString::fromLatin1(texts[k].name));
    hidden_texts_[k]->setTextFormat(Qt::PlainText);
    hidden_texts_[k]->hide();
  }

  ImageScreenControls controls;
  controls.window = this;
  controls.picture_box = picture_box_;
  controls.stretch_image = stretch_image_;
  controls.name_box = name_box_;
  controls.current_name = current_name_;
  controls.description_box = description_box_;
  controls.fit_to_screen_box = fit_to_screen_box_;
  controls.actual_size_box = actual_size_box_;
  controls.fold_box = fold_box_;
  controls.maintain_ratio_box = maintain_ratio_box_;
  // ImageDisplay comes after every control it takes, and its notices go through the one-argument
  // show_notice, so they never wait for the splash window. The filter loop must stay last, because
  // findChildren only finds widgets that already exist.
  display_ = new ImageDisplay(controls, session_, [this](const QString& m) { show_notice(m); }, this);

  // Enter clicks Forward and the menu shortcuts win over the text boxes'
  // own keys, wherever the focus is in the window.
  for (QWidget* w : screen_->findChildren<QWidget*>()) w->installEventFilter(this);
}

}  // namespace vandrel
