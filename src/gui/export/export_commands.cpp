/*
 * Runs the three export commands, each between set_busy(true) and set_busy(false) and ending in a
 * notice that notice_text words from the core's outcome. The directory page and the text listing
 * first finish the shared descriptions, then write from the catalogue. The list page writes from
 * the session's image list into the export folder while a progress window reports the copy.
 */
#include "gui/export/export_commands.h"

#include "gui/export/export_texts.h"
#include "gui/common/main_screen.h"
#include "core/app/session.h"
#include "core/export/html_page.h"
#include "gui/export/page_copy_progress.h"
#include "core/export/text_listing.h"

namespace vandrel {

ExportCommands::ExportCommands(Session& session, MainScreen& screen, QString export_folder,
                               QObject* parent)
    : QObject(parent), session_(session), screen_(screen), export_folder_(std::move(export_folder)) {
  setObjectName(QStringLiteral("export_commands"));
}

void ExportCommands::directory_page() {
  screen_.set_busy(true);
  session_.finish_shared_descriptions();
  const QString notice =
      notice_text(write_directory_page(session_.catalogue(), session_.settings().html));
  screen_.set_busy(false);
  screen_.show_notice(notice);
}

void ExportCommands::text_listing() {
  screen_.set_busy(true);
  session_.finish_shared_descriptions();
  const QString notice = notice_text(write_text_listing(session_.catalogue()));
  screen_.set_busy(false);
  screen_.show_notice(notice);
}

void ExportCommands::list_page() {
  screen_.set_busy(true);
  // Copying many pictures may take a while: a progress window appears when
  // it takes longer than a moment, and it can be cancelled.
  PageCopyProgress progress(screen_.window());
  // An empty folder falls back to default_export_folder, looked up each time the command runs.
  const QString folder = export_folder_.isEmpty() ? default_export_folder() : export_folder_;
  // The callback passes on report's answer, which turns false after Cancel so the writer can stop.
  const ListPageOutcome written =
      write_list_page(session_.image_list(), session_.settings().html, folder,
                      [&progress](int done, int total) { return progress.report(done, total); });
  // The dialog is closed before the busy state ends and the notice shows; the progress object's
  // destructor closes it again on scope exit.
  progress.dialog().close();
  screen_.set_busy(false);
  screen_.show_notice(notice_text(written));
}

}  // namespace vandrel
