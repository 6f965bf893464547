/*
 * Each override either records its arguments in a public field or counts the call, and a test
 * reads those fields afterwards. show_entry alone changes state: it moves the session and then
 * makes the shown entry's name current in the catalogue. window() returns a plain widget owned by
 * the fake.
 */
#pragma once

// A main screen without a main window: it moves the session as the real
// one does and records what the commands asked it to show.

#include "gui/common/main_screen.h"
#include "core/app/session.h"
#include "core/display/entry_order.h"
#include "core/lists/image_list.h"
#include "gui/lists/list_texts.h"

#include <QStringList>
#include <QWidget>

#include <vector>

namespace vandrel::testing {

class FakeScreen : public MainScreen {
 public:
  explicit FakeScreen(Session& session) : session_(session) {}

  struct Shown {
    int index;
    // Only the address is kept, so the check must happen while the caller's EntryOrder still
    // lives.
    const EntryOrder* order;
  };

  void show_entry(int index, const EntryOrder& order) override {
    session_.move_to_entry(index, order);
    session_.catalogue().set_current_name(session_.catalogue().file_name(index));
    entries.push_back({index, &order});
  }
  void show_current(Step step) override { steps.push_back(step); }
  void show_deleted_entry() override { ++deleted_shown; }
  void size_stretch_to_screen() override {}
  void fit_current() override { ++fits; }
  void show_notice(const QString& message) override { notices.append(message); }
  void set_busy(bool on) override { busy = on; }
  void set_minimized(bool on) override { minimized = on; }
  void show_list_change(const ListChange& change) override {
    // Names add up across changes until close_list_view clears them; a notice is recorded only
    // when notice_text gives some text.
    list_names += change.new_names;
    const QString notice = notice_text(change.outcome);
    if (!notice.isEmpty()) notices.append(notice);
  }
  void close_list_view() override { list_names.clear(); }
  QWidget* window() override { return &window_; }

  std::vector<Shown> entries;
  std::vector<Step> steps;
  QStringList notices;
  QStringList list_names;
  int deleted_shown = 0;
  int fits = 0;
  bool busy = false;
  bool minimized = false;

 private:
  Session& session_;
  // A QWidget member means a QApplication must exist before a FakeScreen is made.
  QWidget window_;
};

}  // namespace vandrel::testing
