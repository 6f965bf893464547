#include "core/sharing/sidecar_save.h"

#include "core/catalogue/catalogue.h"
#include "core/sharing/shared_description.h"

#include <QtConcurrent/QtConcurrentMap>

namespace vandrel {

namespace {

struct SidecarJob {
  int cell;
  QString picture;
  QString text;
};

// The text as other programs get it: line breaks as "\n", nothing else changed.
QString with_lf(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

}  // namespace

SidecarSaveOutcome write_sidecars(Catalogue& catalogue) {
  QList<SidecarJob> jobs;
  for (int k = 1, n = catalogue.count(); k <= n; ++k) {
    const QString name = catalogue.file_name(k);
    if (name == Catalogue::kDeletedMarker) continue;
    const QString text = with_lf(catalogue.file_desc(k));
    if (text.trimmed().isEmpty() || text == Catalogue::kDefaultDescription) continue;
    // What the picture's sidecar or metadata was read to say: nothing to write.
    if (text == with_lf(catalogue.shared_desc(k))) continue;
    jobs.append({k, catalogue.disk_path_of(k), text});
  }
  // Each write is synced: in parallel, the waits for the disk overlap.
  const QList<Outcome<SidecarWriteKind>> written = QtConcurrent::blockingMapped(
      jobs, [](const SidecarJob& job) { return write_sidecar_description(job.picture, job.text); });

  int written_count = 0;
  SidecarSaveOutcome failed{SidecarSaveKind::NotWritten};
  for (qsizetype i = 0; i < jobs.size(); ++i) {
    const Outcome<SidecarWriteKind>& one = written[i];
    if (one.is(SidecarWriteKind::Failed)) {
      if (failed.count++ == 0) {
        failed.path = jobs[i].picture + QStringLiteral(".xmp");
        failed.system_error = one.system_error;
      }
      continue;
    }
    // The sidecar says it now: the next Save leaves it alone.
    catalogue.set_shared_desc(jobs[i].cell, jobs[i].text);
    if (one.is(SidecarWriteKind::Written)) ++written_count;
  }
  const SidecarSaveOutcome outcome =
      failed.count > 0 ? failed : SidecarSaveOutcome{SidecarSaveKind::Written, {}, written_count};
  return outcome;
}

}  // namespace vandrel
