// A recovery journal as found on disk: read through the journal of its
// directory, the records are written again as the journal writes them and
// read back. The second reading must give the same records, each with a
// name and a valid time, whatever bytes the first file held.

#include "core/catalogue/recovery_journal.h"
#include "fuzz_support.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

namespace {

// What a record keeps once written: a name and the directory on one line,
// the text's line ends made "\n".
JournalRecord as_written(JournalRecord r) {
  r.name.replace(u'\r', u' ');
  r.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = input(data, size);
  const journal_format::Content found = journal_format::parse(bytes);
  QSet<QString> names;
  for (const JournalRecord& r : found.records) {
    check(!r.name.isEmpty() && !r.name.contains(u'\n'), "a record names one entry");
    check(r.time.isValid(), "a record has its time");
    check(!names.contains(r.name), "one record a name");
    names.insert(r.name);
  }

  // Through the files of a journal: the directory's own file is read, and
  // records kept again are read back as kept.
  RecoveryJournal journal(QStringLiteral("state"));
  QDir().mkpath(journal.state_root());
  write_file(journal.path_for(found.directory), bytes);
  const QList<JournalRecord> read = journal.records(found.directory);
  check(read.isEmpty() || read == found.records, "the journal reads its directory's file");

  QList<JournalRecord> want;
  QByteArray again = journal_format::header(found.directory);
  for (const JournalRecord& r : found.records) {
    want.append(as_written(r));
    again += journal_format::record(r);
  }
  check(journal_format::parse(again).records == want, "written records read back the same");
  journal.discard(found.directory, read);
  check(journal.records(found.directory).isEmpty(), "discarded records are gone");
  return 0;
}
