#pragma once

// Start-up and assembly: builds the shell from its parts and runs it. Never
// returns: the process ends with status 0 when the user quits or closes the
// main window, and with status 101 (and one message on standard error) on a
// fatal start-up failure.

namespace corvane::app {

// Command-line arguments change nothing: only "corvane:" links among them are
// handed on (to the running shell, as deep links); the rest are ignored.
[[noreturn]] void run(int argc, char** argv);

}  // namespace corvane::app
