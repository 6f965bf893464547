#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace vandrel {

class CurrentPicture;

// Opens the picture a window is to show on a worker (its header and its
// stand-in), and holds back the work that needs the opened picture until it
// is there, in the order that work was asked for. So a window goes on
// answering while a slow file is read, and what it shows and writes comes
// in the same sequence as if the picture had opened at once.
class PictureOpening : public QObject {
  Q_OBJECT

 public:
  using Opened = std::function<void(std::shared_ptr<CurrentPicture>)>;

  explicit PictureOpening(QObject* parent = nullptr);
  ~PictureOpening() override;

  // Starts opening `path` in place of any picture waited for (the work held
  // stays held); `opened` gets the picture (nullptr when it cannot be shown)
  // on this object's thread, and then the work held meanwhile runs.
  void open(const QString& path, Opened opened);
  // Runs `work` now when nothing is waiting, otherwise once the picture is in.
  void then(std::function<void()> work);
  // Gives up the picture waited for and the work held for it: its result is
  // ignored, and an opening not yet begun is not begun.
  void drop();
  bool waiting() const { return waiting_; }

 signals:
  // Waiting began or ended (ended also by drop).
  void waiting_changed(bool waiting);

 private:
  void set_waiting(bool waiting);

  bool waiting_ = false;
  quint64 generation_ = 0;
  QFuture<void> job_;
  std::deque<std::function<void()>> held_;
};

}  // namespace vandrel
