#pragma once

namespace vandrel {

// libheif's own HEVC decoder runs libde265 on one worker thread, so a photo
// stored as one coded image decodes on one core. This registers, once for
// the process, a libde265 decoder of higher priority with as many worker
// threads as the machine has cores: a stream coded in wavefronts or tiles
// (as encoders write large pictures) decodes its rows side by side, and the
// deblocking and SAO filters run on every core either way. The picture
// decoded is the same to the bit. Safe to call from any thread.
void use_threaded_hevc_decoder();

// The worker threads each HEVC decode starts.
int hevc_decoder_threads();

}  // namespace vandrel
