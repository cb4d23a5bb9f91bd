/*
 * Drives the X desktop for tests, mostly through external tools run by run_command: xdotool finds
 * and resizes windows, xwininfo gives geometry and import takes screenshots. Xlib is used directly
 * only to send a close request. run_command collects a child's standard output through a pipe,
 * along with its exit status. The helpers built on it treat empty or unparsable output as nothing
 * found rather than as an error.
 */
#include "harness/desktop.h"
#include "harness/wait.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace corvane::e2e {
namespace {

// Finds `label:` followed by an optional minus sign and digits anywhere in the text, and only the
// first match counts. For example, "Width: 800" gives 800 for the label "Width".
std::optional<int> field(const std::string& text, const std::string& label) {
  const std::regex pattern(label + R"(:\s*(-?\d+))");
  std::smatch match;
  if (!std::regex_search(text, match, pattern)) return std::nullopt;
  return std::stoi(match[1].str());
}

// All four values must be present, or there is no Geometry at all.
std::optional<Geometry> parse_xwininfo(const std::string& text) {
  const auto x = field(text, "Absolute upper-left X");
  const auto y = field(text, "Absolute upper-left Y");
  const auto width = field(text, "Width");
  const auto height = field(text, "Height");
  if (!x || !y || !width || !height) return std::nullopt;
  return Geometry{*x, *y, *width, *height};
}

}  // namespace

// A pipe failure returns the default result, status -1 with no output. The child's standard error
// goes to /dev/null.
CommandResult run_command(const std::vector<std::string>& arguments) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // posix_spawnp takes mutable char pointers, so the arguments are copied and argv points into the
  // copy.
  std::vector<std::string> copy = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copy) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that read() sees end of file once the child is done. Output
  // is drained before waitpid, so a child that fills the pipe cannot stall. If spawning failed,
  // nothing is written and the status stays -1.
  close(pipe_ends[1]);
  CommandResult result;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  if (spawned != 0) return result;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports -1, the same as a failed spawn.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<WindowId> visible_windows(pid_t pid, const std::string& title) {
  const CommandResult found = run_command({"xdotool", "search", "--onlyvisible", "--pid",
                                           std::to_string(pid), "--name", "^" + title + "$"});
  std::vector<WindowId> windows;
  std::istringstream lines(found.output);
  for (std::string line; std::getline(lines, line);) {
    // Each non-empty output line is one decimal window id.
    if (!line.empty()) windows.push_back(std::stoul(line));
  }
  return windows;
}

std::optional<WindowId> wait_for_window(pid_t pid, std::chrono::milliseconds timeout,
                                        const std::string& title) {
  // An empty final result means no window appeared within the timeout; otherwise the first id
  // found is used.
  const auto windows = wait_until([&] { return visible_windows(pid, title); }, timeout, 100ms);
  if (windows.empty()) return std::nullopt;
  return windows.front();
}

std::optional<Geometry> window_geometry(WindowId window) {
  return parse_xwininfo(run_command({"xwininfo", "-id", std::to_string(window)}).output);
}

std::optional<Geometry> screen_geometry() {
  return parse_xwininfo(run_command({"xwininfo", "-root"}).output);
}

void request_size(WindowId window, int width, int height) {
  run_command({"xdotool", "windowsize", std::to_string(window), std::to_string(width),
               std::to_string(height)});
}

namespace {

// Xlib's default handler ends the process on any error; a window that has
// gone away in the meantime must only make the request fail.
int last_x_error = Success;

// Records the error code instead of ending the process, and returning 0 lets Xlib carry on.
int note_x_error(Display*, XErrorEvent* error) {
  last_x_error = error->error_code;
  return 0;
}

}  // namespace

bool request_close(WindowId window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  last_x_error = Success;
  // The handler is process-wide, so it is installed before any request and restored only after
  // XSync has delivered this connection's errors.
  XErrorHandler previous = XSetErrorHandler(&note_x_error);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW is the ICCCM close request. With an
  // empty event mask, XSendEvent delivers it to the client that created the window.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  // XSync waits for the server, so an error from these requests, such as one for a vanished
  // window, reaches note_x_error before last_x_error is read.
  XSync(display, False);
  XCloseDisplay(display);
  XSetErrorHandler(previous);
  return sent != 0 && last_x_error == Success;
}

bool screenshot(const std::filesystem::path& file) {
  // Success is judged only by the tool exiting with status 0.
  return run_command({"import", "-window", "root", file.string()}).status == 0;
}

}  // namespace corvane::e2e
