#pragma once
// For a child process a test starts on a pseudo-terminal.

namespace rt::testing {

// Signals as a shell at a terminal hands them on to a program: every
// disposition the program handles at its default, none blocked, whatever
// the test runner ignored or blocked.
void ResetSignalsAsAShellWould();

}  // namespace rt::testing
