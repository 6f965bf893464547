#pragma once

#include <QString>

#include <functional>

namespace vandrel {

// A gate every decode passes through before it reads a file: header reads,
// whole, scaled and partial decodes, embedded thumbnails and previews.
// Normally open and free; a test closes it to make a picture slow (the
// gate waits on the test), and so shows that the window goes on answering
// while a decode is under way. Called on whatever thread decodes.
using DecodeGate = std::function<void(const QString& path)>;

// Installs `gate` for every later decode; an empty one opens the gate again.
// Not for use while decodes run.
void set_decode_gate(DecodeGate gate);

// Passes `path` through the gate in force (returns at once when none is).
void pass_decode_gate(const QString& path);

}  // namespace vandrel
