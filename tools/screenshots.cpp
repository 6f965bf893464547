// Renders each window of the program to a PNG, without a display:
//   QT_QPA_PLATFORM=offscreen screenshots <samples directory> <output folder>
// The main window is shown on the sample pictures in both layouts and each
// fit mode; every other window as it opens.

#include "core/common/deferred_action.h"
#include "gui/app/splash_window.h"
#include "gui/common/designed_font.h"
#include "gui/app/main_window.h"
#include "gui/catalogue/catalogue_texts.h"
#include "core/catalogue/directory_loader.h"
#include "gui/information/picture_info_window.h"
#include "gui/shows/show_commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

namespace {

QString g_out;
int g_count = 0;

vandrel::MainWindow* g_form = nullptr;

// What was posted runs, and the pictures asked for are drawn: they are read
// off the window's thread.
void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  while (g_form && (!g_form->pictures_drawn() || g_form->shows().thumb_page_filling()))
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void save(QWidget* w, const QString& name) {
  settle();
  const QString path = QDir(g_out).filePath(QStringLiteral("%1-%2.png").arg(++g_count, 2, 10, QChar(u'0')).arg(name));
  if (w->grab().save(path))
    std::printf("%s\n", qPrintable(path));
  else
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

QWidget* open_window(const QString& name) {
  settle();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

// Triggers a menu item and saves the window it opens, then closes it.
void menu_window(vandrel::MainWindow& form, const char* item, const char* window) {
  form.findChild<QAction*>(QString::fromLatin1(item))->trigger();
  if (QWidget* w = open_window(QString::fromLatin1(window))) {
    save(w, QString::fromLatin1(window));
    w->close();
  } else {
    std::fprintf(stderr, "%s did not open %s\n", item, window);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  vandrel::apply_designed_font();
  if (argc < 3) {
    std::fprintf(stderr, "usage: screenshots <samples directory> <output folder>\n");
    return 2;
  }
  const QString samples = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  g_out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(g_out);

  // Settings files and exports stay in a scratch working directory.
  QTemporaryDir work;
  QDir::setCurrent(work.path());
  qputenv("HOME", QFile::encodeName(work.path()));
  vandrel::MainWindow form;
  g_form = &form;
  form.show();
  save(form.splash_window(), QStringLiteral("intro"));
  settle();

  form.session().set_dir_text(samples + u'/');
  form.session().actions().load_directory->fire();
  save(&form, QStringLiteral("p_form-640-fit"));

  auto click = [&form](const char* box) {
    form.findChild<QCheckBox*>(QString::fromLatin1(box))->click();
    form.session().actions().refresh->fire();
  };
  click("Check2");
  if (QWidget* note = open_window(QStringLiteral("p_note"))) save(note, QStringLiteral("p_note"));
  // A notice longer than the designed window: the window grows to hold it.
  vandrel::DirectoryLoad load;
  load.names = QStringList{QStringLiteral("A.JPG")};
  load.passed_over = 212;
  load.load_block = {vandrel::WriteStatus::Failed, QStringLiteral("Read-only file system")};
  load.choosable_kinds = QStringList{QStringLiteral("PNG"), QStringLiteral("WEBP"),
                                     QStringLiteral("HEIC")};
  load.choosable_count = 19;
  const QString long_dir = samples + QStringLiteral("/2026/a directory with a rather long name/");
  form.show_notice(vandrel::load_notice_text(load, long_dir) + u'\n' +
                   vandrel::choosable_kinds_text(load, long_dir));
  if (QWidget* note = open_window(QStringLiteral("p_note"))) {
    save(note, QStringLiteral("p_note-long"));
    note->close();
  }
  save(&form, QStringLiteral("p_form-640-actual"));
  click("Check3");
  save(&form, QStringLiteral("p_form-640-fold"));
  click("Check1");

  form.findChild<QAction*>(QStringLiteral("eightsix"))->trigger();
  form.session().actions().refresh->fire();
  save(&form, QStringLiteral("p_form-800-fit"));
  form.findChild<QAction*>(QStringLiteral("fill_screen"))->trigger();
  form.resize(1280, 800);
  settle();
  form.findChild<vandrel::DeferredAction*>(QStringLiteral("resize_timer"))->fire();
  form.session().actions().refresh->fire();
  save(&form, QStringLiteral("p_form-fill-fit"));
  form.findChild<QAction*>(QStringLiteral("sixfour"))->trigger();
  form.session().actions().refresh->fire();

  menu_window(form, "About", "tabout");
  menu_window(form, "open", "open_image");
  menu_window(form, "file_copy", "move_image");
  menu_window(form, "list_save", "Save_list");
  menu_window(form, "Load_list", "open_script");
  menu_window(form, "Slide", "slide_sec");
  menu_window(form, "list_slide", "l_slide");
  menu_window(form, "eBrowser", "main_viewer");
  menu_window(form, "ImageView", "viewimage");
  menu_window(form, "sethtml", "htmlset");

  // Once what the picture says has been read.
  form.findChild<QAction*>(QStringLiteral("picture_info_item"))->trigger();
  if (auto* info = form.findChild<vandrel::PictureInfoWindow*>(QStringLiteral("picture_info"))) {
    info->finish_reading();
    save(info, QStringLiteral("picture_info"));
    info->close();
  }

  form.findChild<QAction*>(QStringLiteral("List_Add"))->trigger();
  if (QWidget* view = open_window(QStringLiteral("Item_list"))) save(view, QStringLiteral("Item_list"));

  form.findChild<QAction*>(QStringLiteral("thumbnail"))->trigger();
  form.session().actions().next_thumbnails->fire();
  if (QWidget* thumbs = open_window(QStringLiteral("t_nail"))) save(thumbs, QStringLiteral("t_nail"));
  form.findChild<QAction*>(QStringLiteral("thumbnail_shape"))->trigger();
  if (QWidget* thumbs = open_window(QStringLiteral("t_nail")))
    save(thumbs, QStringLiteral("t_nail-shape"));

  form.findChild<QAction*>(QStringLiteral("file_view"))->trigger();
  if (QWidget* slide = open_window(QStringLiteral("p_show"))) {
    // After the list show's dialog above, View fills its window only at
    // its Timer1, a second later: that is run now.
    if (auto* timer1 = slide->findChild<vandrel::DeferredAction*>(QStringLiteral("Timer1")))
      timer1->fire();
    save(slide, QStringLiteral("p_show"));
  }
  return 0;
}
