#pragma once

#include "core/information/description_source.h"
#include "core/information/picture_information.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <memory>

class QTextBrowser;

namespace vandrel {

// Picture Information: what the main window's current picture says about
// itself. The picture is read off the GUI thread; a picture handed over
// while another is read replaces it, and what the earlier reading finds is
// dropped. The text can be selected and copied; the position's link hands a
// geo: URI to the desktop.
class PictureInfoWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PictureInfoWindow(QWidget* owner);
  ~PictureInfoWindow() override;

  // The picture to tell about, with its entry's texts; an empty path: no
  // picture is shown.
  void show_picture(const QString& path, const EntryTexts& texts);
  // Waits for the reading under way and shows what it found (for tests).
  void finish_reading();
  bool reading() const;

  QString path() const { return path_; }
  QString text() const;
  // The position's geo: URI, empty where there is none.
  QString geo_link() const { return geo_link_; }

 signals:
  // The desktop was asked to open a link (for tests: the URI).
  void link_opened(const QString& uri);

 private:
  struct Read {
    int generation = 0;
    PictureInformation info;
    DescriptionSource source = DescriptionSource::None;
  };
  void show_read(const Read& read);

  QTextBrowser* browser_;
  QThreadPool pool_;
  QFutureWatcher<Read> watcher_;
  int generation_ = 0;
  // The generation last handed over, for readings still queued to skip.
  std::shared_ptr<std::atomic<int>> latest_ = std::make_shared<std::atomic<int>>(0);
  QString path_;
  QString geo_link_;
};

}  // namespace vandrel
