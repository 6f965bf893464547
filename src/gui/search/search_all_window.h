#pragma once

#include "core/options/settings.h"
#include "core/search/search_all.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace vandrel {

class DeferredAction;
class SearchHitsModel;
class SearchJob;

// Search All Directories: a folder, the words, and one row per picture
// found under the folder. The search runs off the GUI thread; the window
// only shows what the job reports.
class SearchAllWindow : public QWidget {
  Q_OBJECT
  // True while a search runs (for automation).
  Q_PROPERTY(bool busy READ busy NOTIFY busy_changed)

 public:
  // `settings` keep the folder last searched (search.dat); `index_path` is
  // the search index.
  SearchAllWindow(QWidget* owner, SettingsFiles settings, const QString& index_path);
  ~SearchAllWindow() override;

  bool busy() const;
  SearchJob& job() { return *job_; }
  // The hits on show, in row order.
  const QList<SearchHit>& hits() const;

  void set_root(const QString& dir);
  void set_words(const QString& words);
  // What search_go does.
  void search();
  void cancel();
  // What activating a row does.
  void open_row(int row);

 signals:
  void busy_changed(bool busy);
  // A hit to open: the picture's full path.
  void picture_chosen(const QString& path);

 private:
  void choose_root();
  void show_outcome(const SearchOutcome& outcome);
  void show_running(bool running);

  SettingsFiles settings_;
  SearchJob* job_;
  QString root_;
  QString words_;
  QLineEdit* root_box_;
  QPushButton* choose_button_;
  QLineEdit* words_box_;
  QPushButton* go_button_;
  QTreeView* results_;
  SearchHitsModel* model_;
  QLabel* status_;
  QProgressBar* progress_;
  QPushButton* cancel_button_;
  // Shows the progress bar and Cancel once a search has run a moment: a
  // search over by then never has the window draw them.
  DeferredAction* show_progress_;
  // The column widths last fitted, and what they were fitted to: a search
  // that finds the same rows again (a repeat) takes them as they were.
  struct FittedColumns {
    QList<SearchHit> hits;
    int window_width = -1;
    int widths[2] = {0, 0};
  };
  FittedColumns fitted_;
};

}  // namespace vandrel
