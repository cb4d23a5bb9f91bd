#pragma once

// The desktop around the shell under test (the X server of xvfb-run with a
// window manager): finding the shell's window, its geometry, resizing and
// closing it the way a user or the window manager would, and screenshots.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane::e2e {

using namespace std::chrono_literals;

using WindowId = unsigned long;

struct Geometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct CommandResult {
  int status = -1;
  std::string output;  // standard output
};

// Runs a program (looked up in PATH) and collects its standard output.
CommandResult run_command(const std::vector<std::string>& arguments);

// The visible top-level windows of process `pid` named `title` (exact match).
std::vector<WindowId> visible_windows(pid_t pid, const std::string& title = "Corvane");
// Waits until process `pid` shows a window named `title`.
std::optional<WindowId> wait_for_window(pid_t pid, std::chrono::milliseconds timeout = 20s,
                                        const std::string& title = "Corvane");

// The window's content area in root coordinates (without the frame).
std::optional<Geometry> window_geometry(WindowId window);
// The size of the root window (the screen).
std::optional<Geometry> screen_geometry();
// Asks for a new content size, as a user dragging the border does.
void request_size(WindowId window, int width, int height);
// Sends the window manager's close request (WM_DELETE_WINDOW), as the title
// bar's close button does.
bool request_close(WindowId window);
// Saves the whole screen as PNG.
bool screenshot(const std::filesystem::path& file);

}  // namespace corvane::e2e
