#pragma once

// The program's German word lists of the source tree (appframe/languages), loaded once for the
// benchmarks whose objects take texts or default names from them. Needs KORVANTA_SOURCE_DIR.
namespace korvanta::bench {

void LoadBenchWordLists();

} // namespace korvanta::bench
