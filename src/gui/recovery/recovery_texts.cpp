#include "gui/recovery/recovery_texts.h"

#include "gui/common/reason_text.h"

#include <QLocale>

#include <algorithm>

namespace vandrel {

// Builds the recovery messages. The offer sentence takes its span from the earliest and latest
// record times, shown in local time in the locale's short formats, and picks singular or plural
// wording by the record count.
QString recovery_offer_text(const QString& dir, const QList<JournalRecord>& records) {
  // Returns early so minmax_element never runs on an empty list, whose results could not be
  // dereferenced.
  if (records.isEmpty()) return {};
  // first is the earliest record and last the latest; ties do not matter since only their times
  // are used.
  const auto [first, last] = std::minmax_element(
      records.begin(), records.end(),
      [](const JournalRecord& a, const JournalRecord& b) { return a.time < b.time; });
  const QLocale locale;
  const QDateTime from = first->time.toLocalTime();
  const QDateTime to = last->time.toLocalTime();
  // One time says when the text was kept; several span from the first to the last.
  QString when = QStringLiteral("kept on %1 at %2")
                     .arg(locale.toString(from.date(), QLocale::ShortFormat),
                          locale.toString(from.time(), QLocale::ShortFormat));
  // E.g. 6:30 PM and 6:42 PM on one day give "from <date> 6:30 PM to 6:42 PM"; a later day repeats
  // the date after "to".
  if (to != from)
    when = QStringLiteral("from ") + locale.toString(from, QLocale::ShortFormat) +
           QStringLiteral(" to ") +
           (to.date() == from.date() ? locale.toString(to.time(), QLocale::ShortFormat)
                                     : locale.toString(to, QLocale::ShortFormat));
  if (records.size() == 1)
    return QStringLiteral("1 picture in %1 has a description that was typed and not saved (%2).")
        .arg(dir, when);
  return QStringLiteral("%1 pictures in %2 have descriptions that were typed and not saved (%3).")
      .arg(QString::number(records.size()), dir, when);
}

QString journal_cut_text(const QString& dir) {
  return QStringLiteral("The recovery journal of %1 is too large to be read whole: only its newest "
                        "descriptions are offered.")
      .arg(dir);
}

QString journal_failed_text(const QString& system_error) {
  return QStringLiteral("Descriptions you type cannot be kept for recovery (%1). Save often: what is "
                        "not saved is lost if the program ends unexpectedly.")
      .arg(as_reason(system_error));
}

}  // namespace vandrel
