#pragma once

#include <QString>

namespace vandrel {

// Whether every chunk of the PNG at `path` before its picture data fits in
// the file. One that claims more bytes than the file holds is damaged, and
// libpng would first allocate all it claims: 1.6 GB for a text chunk of a
// 500-byte file, merely to read the picture's size. True for a file that is
// no PNG or ends early (its reader tells what is wrong with it).
bool png_chunks_fit(const QString& path);

}  // namespace vandrel
