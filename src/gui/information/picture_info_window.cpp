#include "gui/information/picture_info_window.h"

#include "gui/information/information_texts.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace vandrel {

PictureInfoWindow::PictureInfoWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("picture_info"));
  setWindowTitle(information_window_title());
  resize(460, 420);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("picture_info_text"));
  browser_->setOpenLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  // One reading at a time: a picture's metadata is small, and the main
  // window's own decoding keeps the pool's threads.
  pool_.setMaxThreadCount(1);
  connect(&watcher_, &QFutureWatcher<Read>::finished, this, [this] {
    if (watcher_.isFinished() && watcher_.future().resultCount() > 0) show_read(watcher_.result());
  });
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // Only the position's own link, to the desktop's map.
    if (url.scheme() != u"geo") return;
    QDesktopServices::openUrl(url);
    emit link_opened(url.toString());
  });
}

PictureInfoWindow::~PictureInfoWindow() {
  latest_->store(-1);
  pool_.waitForDone();
}

void PictureInfoWindow::show_picture(const QString& path, const EntryTexts& texts) {
  const int generation = ++generation_;
  latest_->store(generation);
  path_ = path;
  geo_link_.clear();
  if (path.isEmpty()) {
    browser_->setHtml(no_picture_information_html());
    return;
  }
  const QFileInfo file(path);
  browser_->setHtml(information_reading_html(file.fileName(), file.absolutePath()));
  watcher_.setFuture(QtConcurrent::run(&pool_, [generation, path, texts, latest = latest_] {
    // Stepped past while it waited: nothing to read.
    if (latest->load() != generation) return Read{};
    Read read{generation, read_picture_information(path), DescriptionSource::None};
    read.source = description_source(texts, path);
    return read;
  }));
}

void PictureInfoWindow::finish_reading() {
  watcher_.waitForFinished();
  if (watcher_.future().resultCount() > 0) show_read(watcher_.result());
}

bool PictureInfoWindow::reading() const { return watcher_.isRunning(); }

void PictureInfoWindow::show_read(const Read& read) {
  // A picture handed over since: its own reading will come.
  if (read.generation != generation_) return;
  geo_link_ = read.info.gps ? geo_uri(*read.info.gps) : QString();
  browser_->setHtml(information_html(read.info, read.source));
}

QString PictureInfoWindow::text() const { return browser_->toPlainText(); }

}  // namespace vandrel
