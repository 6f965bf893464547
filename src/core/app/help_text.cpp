/*
 * Writes a fixed questions-and-answers help text to a file through replace_file_lines, and reports
 * only whether that write succeeded.
 */
#include "core/app/help_text.h"

#include "core/platform/text_file.h"

namespace vandrel {

// True only when the result of replace_file_lines reports ok(); the details of a failure are not
// passed on to the caller.
bool write_help_text(const QString& path) {
  // A function-local static, built on the first call and reused after it; each null QString entry
  // separates the title and the questions from one another.
  static const QStringList lines = {
      QStringLiteral("Vandrel - questions and answers"),
      QString(),
      QStringLiteral("How do I look at my pictures?"),
      QStringLiteral("  Directory > Open directory (F1), pick a directory and press OK. Back and"),
      QStringLiteral("  Forward step through its GIF, JPEG and BMP pictures; Enter is Forward."),
      QString(),
      QStringLiteral("Where are the descriptions kept?"),
      QStringLiteral("  In the file DIR.GIL of each directory. Type into the Description box and"),
      QStringLiteral("  choose Directory > Save directory (F2); nothing is saved on its own."),
      QStringLiteral("  Ctrl+Enter starts a new line in a description."),
      QString(),
      QStringLiteral("How do I find a picture?"),
      QStringLiteral("  Pick its name in the File Name box, or type a word in the box under the"),
      QStringLiteral("  description and press Search: the first picture whose description holds"),
      QStringLiteral("  it is shown."),
      QString(),
      QStringLiteral("What do the fit modes do?"),
      QStringLiteral("  Fit to Image Screen shrinks a large picture into the image screen;"),
      QStringLiteral("  Maintain Ratio keeps its proportions. Actual Size shows it at its own"),
      QStringLiteral("  size; Fold cuts it to the image screen."),
      QString(),
      QStringLiteral("Image lists, slide shows, thumbnails and web pages"),
      QStringLiteral("  The List menu gathers pictures from several directories into a list that"),
      QStringLiteral("  can be saved, shown as a slide show or made into a web page. File >"),
      QStringLiteral("  Thumbnail pages through ten pictures at a time. Convert makes a web page"),
      QStringLiteral("  or a text listing of the directory. Options sets up the web pages, the"),
      QStringLiteral("  picture types shown and the external viewer."),
  };
  // The whole list is handed over in one call; nothing here retries or falls back when it fails.
  return replace_file_lines(path, lines).ok();
}

}  // namespace vandrel
