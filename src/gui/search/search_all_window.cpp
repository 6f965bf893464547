#include "gui/search/search_all_window.h"

#include "core/common/deferred_action.h"
#include "core/platform/text_file.h"
#include "core/search/search_job.h"
#include "gui/search/laid_out_text_delegate.h"
#include "gui/search/search_hits_model.h"
#include "gui/search/search_texts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>

namespace vandrel {

namespace {

const QString kLastRootFile = QStringLiteral("search.dat");
// A path and its line end; the file is never read further.
constexpr qint64 kLastRootBytes = 8 * 1024;
// How long a search runs before its progress bar and Cancel are shown.
constexpr int kShowProgressAfterMs = 150;

// The folder last searched, else the desktop's Pictures folder, else home.
QString starting_root(const SettingsFiles& settings) {
  const std::optional<QStringList> lines = read_first_lines(settings.path(kLastRootFile), 1, kLastRootBytes);
  if (lines && !lines->isEmpty() && QFileInfo(lines->first()).isDir()) return lines->first();
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

}  // namespace

SearchAllWindow::SearchAllWindow(QWidget* owner, SettingsFiles settings, const QString& index_path)
    : QWidget(owner, Qt::Window),
      settings_(std::move(settings)),
      job_(new SearchJob(index_path, this)) {
  setObjectName(QStringLiteral("search_all_window"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Search All Directories"));
  resize(720, 440);

  root_box_ = new QLineEdit(this);
  root_box_->setObjectName(QStringLiteral("search_root"));
  choose_button_ = new QPushButton(QStringLiteral("&Choose..."), this);
  choose_button_->setObjectName(QStringLiteral("search_choose_root"));
  words_box_ = new QLineEdit(this);
  words_box_->setObjectName(QStringLiteral("search_text"));
  go_button_ = new QPushButton(QStringLiteral("&Search"), this);
  go_button_->setObjectName(QStringLiteral("search_go"));
  go_button_->setDefault(true);
  model_ = new SearchHitsModel(this);
  results_ = new QTreeView(this);
  results_->setObjectName(QStringLiteral("search_results"));
  results_->setModel(model_);
  results_->setRootIsDecorated(false);
  results_->setUniformRowHeights(true);
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_->header()->setStretchLastSection(true);
  // Columns are fitted to the rows on show and a hundred about them, not to
  // every hit: measuring thousands of texts held up the window at the end
  // of a search, and a longer path further down keeps its end in view.
  results_->header()->setResizeContentsPrecision(100);
  // Long paths differ at their ends: they lose their middle, not their end.
  results_->setItemDelegate(new LaidOutTextDelegate(Qt::ElideRight, results_));
  results_->setItemDelegateForColumn(0, new LaidOutTextDelegate(Qt::ElideMiddle, results_));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("search_status"));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("search_progress"));
  cancel_button_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_button_->setObjectName(QStringLiteral("search_cancel"));
  // Their room is kept while they are hidden: the list keeps its size as a
  // search starts and ends, rather than being laid out and drawn anew twice
  // a search.
  for (QWidget* running : {static_cast<QWidget*>(progress_), static_cast<QWidget*>(cancel_button_)}) {
    QSizePolicy policy = running->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    running->setSizePolicy(policy);
  }
  show_progress_ = new DeferredAction(QStringLiteral("show_search_progress"), kShowProgressAfterMs,
                                      this, [this] {
                                        show_progress_->disarm();
                                        progress_->setVisible(true);
                                        cancel_button_->setVisible(true);
                                      });

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Search under:"), this), 0, 0);
  grid->addWidget(root_box_, 0, 1);
  grid->addWidget(choose_button_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Words:"), this), 1, 0);
  grid->addWidget(words_box_, 1, 1);
  grid->addWidget(go_button_, 1, 2);
  grid->addWidget(results_, 2, 0, 1, 3);
  grid->addWidget(status_, 3, 0, 1, 2);
  grid->addWidget(progress_, 4, 0, 1, 2);
  grid->addWidget(cancel_button_, 4, 2);

  connect(root_box_, &QLineEdit::textChanged, this, [this](const QString& t) { root_ = t; });
  connect(words_box_, &QLineEdit::textChanged, this, [this](const QString& t) { words_ = t; });
  connect(words_box_, &QLineEdit::returnPressed, this, &SearchAllWindow::search);
  connect(go_button_, &QPushButton::clicked, this, &SearchAllWindow::search);
  connect(choose_button_, &QPushButton::clicked, this, &SearchAllWindow::choose_root);
  connect(cancel_button_, &QPushButton::clicked, this, &SearchAllWindow::cancel);
  connect(results_, &QAbstractItemView::activated, this,
          [this](const QModelIndex& index) { open_row(index.row()); });
  connect(job_, &SearchJob::progress, this, [this](int done, int expected) {
    progress_->setRange(0, qMax(expected, done));
    progress_->setValue(done);
    status_->setText(search_progress_text(done));
  });
  connect(job_, &SearchJob::finished, this, &SearchAllWindow::show_outcome);

  set_root(starting_root(settings_));
  show_running(false);
}

SearchAllWindow::~SearchAllWindow() {
  // Nothing more is shown; the job's worker ends before the window's parts go.
  job_->disconnect(this);
  job_->cancel();
}

bool SearchAllWindow::busy() const { return job_->running(); }
const QList<SearchHit>& SearchAllWindow::hits() const { return model_->hits(); }

void SearchAllWindow::set_root(const QString& dir) { root_box_->setText(dir); }
void SearchAllWindow::set_words(const QString& words) { words_box_->setText(words); }

void SearchAllWindow::search() {
  const QString root = search_root(root_);
  // Remembered for the next window; a cache of a choice, so a failure to
  // write it is no reason to stop. Written only when it changed: the safe
  // replace waits for the disk, which a repeat search need not.
  const std::optional<QStringList> kept =
      read_first_lines(settings_.path(kLastRootFile), 1, kLastRootBytes);
  if (!kept || kept->isEmpty() || kept->first() != root)
    (void)replace_file_lines(settings_.path_to_write(kLastRootFile), {root});
  model_->clear();
  job_->start(root, words_, settings_.read_sharing());
  show_running(true);
}

void SearchAllWindow::cancel() { job_->cancel(); }

void SearchAllWindow::open_row(int row) {
  if (row < 0 || row >= hits().size()) return;
  const SearchHit& hit = hits()[row];
  emit picture_chosen(QDir(hit.directory).filePath(hit.picture));
}

void SearchAllWindow::choose_root() {
  auto* dialog = new QFileDialog(this, QStringLiteral("Search under"), root_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  connect(dialog, &QFileDialog::fileSelected, this, &SearchAllWindow::set_root);
  dialog->show();
}

void SearchAllWindow::show_outcome(const SearchOutcome& outcome) {
  model_->show(outcome.hits);
  // Measuring the rows' texts costs the window's thread more than the rest
  // of showing them: the same rows in a window of the same width take the
  // widths they were given.
  if (fitted_.window_width == width() && fitted_.hits == outcome.hits) {
    results_->setColumnWidth(0, fitted_.widths[0]);
    results_->setColumnWidth(1, fitted_.widths[1]);
  } else {
    // The longest path's room, up to half the window.
    results_->resizeColumnToContents(0);
    results_->setColumnWidth(0, std::min(results_->columnWidth(0), width() / 2));
    results_->resizeColumnToContents(1);
    fitted_ = {outcome.hits, width(), {results_->columnWidth(0), results_->columnWidth(1)}};
  }
  status_->setText(search_texts(outcome));
  show_running(false);
}

void SearchAllWindow::show_running(bool running) {
  // Set while hidden: a progress bar on show repaints itself at once on a
  // change of its range, and a busy one draws itself over and over.
  if (running) {
    progress_->setRange(0, 0);
    status_->setText(search_progress_text(0));
    show_progress_->arm();
  } else {
    show_progress_->disarm();
    progress_->setVisible(false);
    cancel_button_->setVisible(false);
  }
  emit busy_changed(running);
}

}  // namespace vandrel
