#include "core/catalogue/sidecar_save.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/shared_description.h"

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

  SidecarSaveOutcome outcome{SidecarSaveKind::Written};
  for (qsizetype i = 0; i < jobs.size(); ++i) {
    const Outcome<SidecarWriteKind>& one = written[i];
    if (!one.is(SidecarWriteKind::Failed)) {
      // The sidecar says it now: the next Save leaves it alone.
      catalogue.set_shared_desc(jobs[i].cell, jobs[i].text);
      if (one.is(SidecarWriteKind::Written)) ++outcome.count;
      continue;
    }
    if (outcome.is(SidecarSaveKind::Written))
      outcome = {SidecarSaveKind::NotWritten, jobs[i].picture + QStringLiteral(".xmp"), 0,
                 one.system_error};
    ++outcome.count;
  }
  return outcome;
}

}  // namespace vandrel
