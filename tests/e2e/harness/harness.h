#pragma once

// End-to-end harness: the real shell program (test build) against a local
// test service, on the X server of xvfb-run, with a window manager and a
// private D-Bus session (tests/e2e/run-with-display.sh sets those up).
//
// Adding a case: write tests/e2e/<topic>_test.cpp (GoogleTest; it becomes
// its own executable and CTest test, label "e2e") and put its pages under
// tests/e2e/pages/<topic>/. A typical case:
//
//   TestService service;                        // https://localhost:<port>/
//   service.route("/", "topic/index.html");     // the shell's start page
//   TempHome home;
//   ShellProcess shell(home);                   // corvane-e2e with home's folders
//   auto report = service.wait_for_report("loaded");   // page: POST /report/loaded
//   auto window = wait_for_window(shell.pid());
//   request_close(*window);
//   EXPECT_EQ(shell.wait_exit()->status, 0);
//
// Pages report with fetch("/report/<name>", {method: "POST", body: JSON.stringify(...)}).
// pages/report.js offers report(name, value) for that.

#include "harness/accessibility_bus.h"
#include "harness/desktop.h"
#include "harness/process_tree.h"
#include "harness/processes.h"
#include "harness/sanitizer_report.h"
#include "harness/screen_colours.h"
#include "harness/shell_process.h"
#include "harness/test_service.h"
#include "harness/wait.h"
