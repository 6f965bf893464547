#pragma once

// The blocks of DIR.GIL's text, as its decoded text (QStringView) or as
// its bytes (QByteArrayView, for a file in plain ASCII): one walk for both,
// so that both readings find the same blocks.

#include <QByteArrayView>
#include <QStringView>

#include <type_traits>

namespace vandrel::description_file {

// The line end at or after `from` that a name line follows, or -1. The
// search goes from "@" to "@", which descriptions rarely hold.
template <typename View>
qsizetype next_name_line(View text, qsizetype from) {
  using Char = std::remove_cvref_t<decltype(text[0])>;
  for (qsizetype at = text.indexOf(Char(u'@'), from + 1); at >= 0;
       at = text.indexOf(Char(u'@'), at + 1))
    if (text[at - 1] == Char(u'\n')) return at - 1;
  return -1;
}

// Calls take(name, body) for each block of a text without lone CRs, in file
// order: the name without its "@", the body with CR LF still inside.
template <typename View, typename Take>
void for_each_block(View text, Take take) {
  // A view only: the names and bodies handed out must view the caller's text.
  static_assert(std::is_same_v<View, QStringView> || std::is_same_v<View, QByteArrayView>);
  using Char = std::remove_cvref_t<decltype(text[0])>;
  const Char at_sign(u'@'), lf(u'\n'), cr(u'\r');
  const qsizetype n = text.size();
  // Lines before the first name line belong to no block.
  qsizetype pos = 0;
  if (!text.startsWith(at_sign)) {
    const qsizetype first = next_name_line(text, 0);
    if (first < 0) return;
    pos = first + 1;
  }
  // Block by block: a name line, then its body, the lines up to the line
  // end that comes before the next name line.
  while (pos < n) {
    qsizetype name_end = text.indexOf(lf, pos);
    if (name_end < 0) name_end = n;
    View name = text.sliced(pos + 1, name_end - pos - 1);
    if (name.endsWith(cr)) name.chop(1);

    const qsizetype next = name_end < n ? next_name_line(text, name_end) : -1;
    View body;
    if (next > name_end) {
      body = text.sliced(name_end + 1, next - name_end - 1);
    } else if (next < 0 && name_end < n) {
      body = text.sliced(name_end + 1);
      if (body.endsWith(lf)) body.chop(1);  // the last line's own end
    }
    if (body.endsWith(cr)) body.chop(1);
    take(name, body);
    pos = next < 0 ? n : next + 1;
  }
}

}  // namespace vandrel::description_file
