#pragma once

#include "core/sharing/seen_shared_texts.h"
#include "core/sharing/shared_description.h"

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <vector>

namespace vandrel {

class Catalogue;

// Reads, in the background and in parallel, what other programs wrote for
// the pictures of a catalogue that DIR.GIL does not describe, and for those
// it describes whose sidecars or picture changed since this program last
// saw them, and hands each text over on the thread that started the
// reading as it arrives. Each start is a new generation: what an earlier
// one still reads never arrives.
class SharedDescriptionReader : public QObject {
  Q_OBJECT

 public:
  using ReadOne = std::function<SharedDescription(const QString& picture_path)>;

  // `read_one` reads one picture (tests count or slow it down).
  explicit SharedDescriptionReader(QObject* parent = nullptr,
                                   ReadOne read_one = read_shared_description);
  ~SharedDescriptionReader() override;
  void set_read_one(ReadOne read_one) { read_one_ = std::move(read_one); }

  // Reads for every entry whose text is the default one, the current entry
  // first, and checks the others against what `seen` says of them. Drops
  // the reading under way.
  void start(const Catalogue& catalogue, const SeenSharedTexts& seen = SeenSharedTexts());
  // Checks only the entries not edited since `seen` saw them, reading
  // those whose sidecars or picture changed since: what a Save takes in
  // before it writes.
  void start_changed(const Catalogue& catalogue, const SeenSharedTexts& seen);
  // Drops the reading under way: nothing more of it arrives.
  void stop();
  // Waits until the reading under way is done and hands over, before it
  // returns, every text that has not arrived yet.
  void finish();
  // A reading is under way or has texts still to hand over.
  bool reading() const;
  int generation() const { return generation_; }

 signals:
  // A text read for the entry in `cell`, which held `name` and the text
  // `held` when asked: another program's, or a newer one than `held`.
  void arrived(int cell, const QString& name, const QString& held, const QString& text);
  // What the reading saw of an entry's shared description, whether or not
  // a text arrives for it.
  void seen(const QString& name, const SeenSharedText& seen);

 private:
  struct Wanted {
    int cell;
    QString name;
    QString path;
    QString held;  // the entry's text
    std::optional<SeenSharedText> before;
    bool only_newer = false;  // a text DIR.GIL leaves blank is taken only when newer
  };
  void start(QList<Wanted> wanted);
  struct Found {
    int generation = 0;
    int cell = 0;
    QString name;
    QString held;
    QString text;  // to take; empty: nothing
    SeenSharedText seen;
  };
  static Found check(const ReadOne& read, const Wanted& wanted);

  void hand_over(int begin, int end);

  ReadOne read_one_;
  QThreadPool pool_;
  QFutureWatcher<Found> watcher_;
  QFuture<Found> future_;
  std::vector<bool> handed_over_;
  int generation_ = 0;
};

}  // namespace vandrel
