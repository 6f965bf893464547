#pragma once

#include <cstdio>

namespace vandrel {

struct CommandLine;

// vandrel --search WORDS [--root DIR], for scripts: one line per hit on
// `out` (the picture's path, a tab, the line of its description), problems
// on `err`. The exit status is grep's: 0 found, 1 nothing found, 2 error.
// Needs no display; runs in the calling thread with the same index as the
// window.
int run_search_command(const CommandLine& line, std::FILE* out, std::FILE* err);

}  // namespace vandrel
