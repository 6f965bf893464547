#include "export/export_commands.h"

#include "app/busy_pointer.h"
#include "app/main_window.h"
#include "export/html_page.h"
#include "export/text_listing.h"

#include <QAction>
#include <QProgressDialog>

namespace vandrel {

ExportCommands::ExportCommands(MainWindow& form, QString export_folder)
    : QObject(&form), form_(form), export_folder_(std::move(export_folder)) {
  connect(form.menu().html, &QAction::triggered, this, &ExportCommands::directory_page);
  connect(form.menu().txt, &QAction::triggered, this, &ExportCommands::text_listing);
  connect(form.menu().list_html, &QAction::triggered, this, &ExportCommands::list_page);
}

void ExportCommands::directory_page() {
  show_busy(&form_);
  const QString notice = write_directory_page(form_.catalogue(), form_.settings().html);
  show_arrow(&form_);
  form_.show_notice(notice);
}

void ExportCommands::text_listing() {
  show_busy(&form_);
  const QString notice = write_text_listing(form_.catalogue());
  show_arrow(&form_);
  form_.show_notice(notice);
}

void ExportCommands::list_page() {
  show_busy(&form_);
  // Copying many pictures may take a while: a progress window appears when
  // it takes longer than a moment, and it can be cancelled.
  QProgressDialog progress(QStringLiteral("Copying the pictures of the List..."),
                           QStringLiteral("Cancel"), 0, 1, &form_);
  progress.setObjectName(QStringLiteral("copy_progress"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(700);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  const QString folder = export_folder_.isEmpty() ? default_export_folder() : export_folder_;
  const QString notice = write_list_page(
      form_.image_list(), form_.settings().html, folder, [&progress](int done, int total) {
        progress.setMaximum(qMax(total, 1));
        progress.setValue(done);
        return !progress.wasCanceled();
      });
  progress.close();
  show_arrow(&form_);
  form_.show_notice(notice);
}

}  // namespace vandrel
