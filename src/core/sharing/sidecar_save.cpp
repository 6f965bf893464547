#include "core/sharing/sidecar_save.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/sharing/seen_shared_texts.h"
#include "core/sharing/shared_description.h"

#include <QtConcurrent/QtConcurrentMap>

namespace vandrel {

namespace {

struct SidecarJob {
  int cell;
  QString name;
  QString picture;
  QString text;
  SidecarWriteRule rule;
};

struct JobResult {
  Outcome<SidecarWriteKind> outcome;
  QByteArray stamp;  // after the write
};

}  // namespace

SidecarSaveOutcome write_sidecars(Catalogue& catalogue, SeenSharedTexts& seen) {
  // Another directory's records say nothing of these pictures.
  if (seen.dir() != catalogue.journal_dir()) seen.open(catalogue.journal_dir());
  QList<SidecarJob> jobs;
  QStringList names;
  for (int k = 1, n = catalogue.count(); k <= n; ++k) {
    const QString name = catalogue.file_name(k);
    if (name == Catalogue::kDeletedMarker) continue;
    names.append(name);
    // As typed: DIR.GIL's blank before a line beginning with "@" is its own.
    const QString text = description_file::as_typed(catalogue.file_desc(k));
    if (text.trimmed().isEmpty() || text == Catalogue::kDefaultDescription) continue;
    const QString picture = catalogue.disk_path_of(k);
    const QByteArray key = text_key(text);
    const SeenSharedText* before = seen.find(name);
    // Nothing changed on either side since it was last seen: no need to
    // look into the files.
    if (before && before->ours == key && !before->outside.isEmpty() &&
        before->outside != text_key(QString()) && before->stamp == source_stamp(picture))
      continue;
    SidecarWriteRule rule;
    rule.edited = before && before->ours != key;
    if (before && before->in_sync()) rule.seen_outside = before->outside;
    jobs.append({k, name, picture, text, rule});
  }
  // Each write is synced: in parallel, the waits for the disk overlap.
  const QList<JobResult> written =
      QtConcurrent::blockingMapped(jobs, [](const SidecarJob& job) {
        const auto outcome = write_sidecar_description(job.picture, job.text, job.rule);
        return JobResult{outcome, source_stamp(job.picture)};
      });

  int written_count = 0;
  SidecarSaveOutcome failed{SidecarSaveKind::NotWritten};
  for (qsizetype i = 0; i < jobs.size(); ++i) {
    const Outcome<SidecarWriteKind>& one = written[i].outcome;
    if (one.is(SidecarWriteKind::Failed)) {
      if (failed.count++ == 0) {
        failed.path = one.path;
        failed.system_error = one.system_error;
      }
      continue;
    }
    // Another program's newer text stays, and so does what was seen: the
    // next load finds it changed since and shows it.
    if (one.is(SidecarWriteKind::OutsideKept)) continue;
    // The sidecars say it now: the next Save leaves them alone.
    catalogue.set_shared_desc(jobs[i].cell, jobs[i].text);
    const QByteArray key = text_key(jobs[i].text);
    seen.set(jobs[i].name, {written[i].stamp, key, key});
    if (one.is(SidecarWriteKind::Written)) ++written_count;
  }
  seen.keep(names);
  const SidecarSaveOutcome outcome =
      failed.count > 0 ? failed : SidecarSaveOutcome{SidecarSaveKind::Written, {}, written_count};
  return outcome;
}

}  // namespace vandrel
