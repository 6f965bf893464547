#pragma once

namespace vandrel {

// The windows are laid out for an 8-point sans-serif font, the desktop's
// usual dialog font; the program uses that size whatever the desktop says.
void apply_designed_font();

}  // namespace vandrel
