#pragma once

#include <functional>

namespace korvanta::test {

// A test program runs its tests one after another in one process, where CTest gives each a
// process of its own: what one test leaves in the process must not reach the next. Both test mains
// install the restorer, which after each test
//   - frees the objects the test left to be freed later (deleteLater, windows closed to be freed);
//   - ends every program-wide manager (the accessor functions' GlobalSlot) that the test created
//     where none was before (a manager it made again after a reset stays), and after each test
//     suite those its set-up created, so the next one meets them new; the foundation's managers
//     that the main started are made new as well (after the suite, when its set-up made managers
//     of its own);
//   - puts back the program's titles, folders and file names (runtime/ApplicationUtils.h, and the
//     store's folders of Defines.h) and the report filters; the folders' placeholders lie in a
//     temporary folder of the test program's own, not below the file system's root;
//   - runs the restorers added below, newest first.
// A fixture still puts back what it changed in a manager that its suite's set-up made, in plain
// variables other than those above, and in files outside its own temporary folders.
void InstallTestIsolation();

// Snapshot is called when each test starts; what it returns is called when that test has ended
// (after its fixture is gone). For state of the test program's own that every test may change, such
// as the application's fonts and palette in the display tests' main.
void RestoreAfterEachTest(std::function<std::function<void()>()> Snapshot);

} // namespace korvanta::test
