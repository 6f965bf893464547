#pragma once

// Fixture directories for the benchmarks, generated once per run into a
// temporary directory and shared by the benchmarks that need them.

#include <QSize>
#include <QString>

#include <benchmark/benchmark.h>

namespace vandrel {
class MainWindow;
class ShowCommands;
class ZoomedPicture;
}

namespace vandrel::bench {

// A directory of `count` photo-like JPEGs of the given size (cached per run).
QString jpeg_directory(QSize size, int count);

// A directory of `count` photo-like pictures of the given size in a format
// Qt writes ("bmp") or the fixtures write ("gif").
QString picture_directory(const QString& format, QSize size, int count);

// A directory of 1000 small pictures with a DIR.GIL of 1000 blocks of about
// 200 characters and twenty load blocks behind them.
QString thousand_picture_directory();

// Puts back the DIR.GIL of that directory, since every load appends to it.
void restore_description_file(const QString& dir);

// Adds the fastest and the slowest of the repetitions to the aggregates
// (mean, median, spread), so that every figure comes with its range.
void with_spread(benchmark::internal::Benchmark* b);

// Waits until every picture of the thumbnail page shown is in its slot, as
// the person sees it (the page is filled off the window's thread).
void wait_for_thumbnail_page(ShowCommands& commands);

// Drops a file from the page cache (written back first), and tells what
// share of its pages is still resident afterwards (0 when dropped).
double drop_from_page_cache(const QString& path);

// The peak resident memory of this process so far, in kB.
long peak_rss_kb();
long current_rss_kb();
// Resets the kernel's record of the peak, so peak_rss_kb() starts anew.
void reset_peak_rss();

// Fills one thumbnail page of the directory in this process and prints the
// peak memory above the idle process, in MB (run by the benchmark itself).
int thumbnail_memory_probe(const QString& dir);
int thumbnail_paging_memory_probe(const QString& dir);
// Shows the directory's large JPEGs in Fit mode and at Actual Size in this
// process and prints the peak memory of each above the idle process, in MB.
int large_show_memory_probe(const QString& dir);
// The same for opening the directory (with the next picture decoded ahead)
// and the first page (bench_previews.cpp).
int preview_memory_probe(const QString& dir);
// A page of the directory's HEIC photos (bench_picture_kinds.cpp).
int kinds_memory_probe(const QString& dir);

// Processes events, never sleeping, until the main window and its View
// window (when open) have the pictures asked for open and the decodes they
// draw in (a grab then draws them at once).
void wait_until_drawn(MainWindow& form);
// The same until the main window draws at least the current picture's
// stand-in.
void wait_until_stand_in_drawn(MainWindow& form);

// The window's own event loop, as between two keys, and on until the part
// of the zoomed picture on screen is drawn sharp.
void wait_until_sharp(ZoomedPicture& picture);

}  // namespace vandrel::bench
