#pragma once

// Fixture directories for the benchmarks, generated once per run into a
// temporary directory and shared by the benchmarks that need them.

#include <QSize>
#include <QString>

namespace vandrel::bench {

// A directory of `count` photo-like JPEGs of the given size (cached per run).
QString jpeg_directory(QSize size, int count);

// A directory of 1000 small pictures with a DIR.GIL of 1000 blocks of about
// 200 characters and twenty load blocks behind them.
QString thousand_picture_directory();

// Puts back the DIR.GIL of that directory, since every load appends to it.
void restore_description_file(const QString& dir);

// The peak resident memory of this process so far, in kB.
long peak_rss_kb();
long current_rss_kb();

}  // namespace vandrel::bench
