#pragma once

// The shell under test as a child process: the real program of the test
// build (host localhost, the fixed test port, the test certificate trusted),
// started with a temporary HOME and XDG_{CONFIG,DATA,CACHE}_HOME so that no
// test sees another's cookies or preferences. Its standard output and error
// are captured.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::e2e {

using namespace std::chrono_literals;

// A temporary home with its XDG folders, removed on destruction. Keep one
// alive across two ShellProcess starts to test what survives a restart.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path config() const { return root_ / "config"; }
  std::filesystem::path data() const { return root_ / "data"; }
  std::filesystem::path cache() const { return root_ / "cache"; }

 private:
  std::filesystem::path root_;
};

struct ShellOptions {
  std::filesystem::path program = default_program();
  std::vector<std::string> arguments;
  // Extra or replaced environment variables.
  std::map<std::string, std::string> environment;
  // Variables removed from the environment (after the ones above).
  std::vector<std::string> unset_environment;

  static std::filesystem::path default_program();    // corvane-e2e
  static std::filesystem::path bad_host_program();   // corvane-bad-host
  // A window that drags the files given as arguments (drag_source/).
  static std::filesystem::path drag_source_program();
  // The folder picker alone, answering on its standard output (folder_picker_probe/).
  static std::filesystem::path picker_probe_program();
};

// Exit of a process: the status it exited with, or the signal that ended it.
struct Exit {
  std::optional<int> status;
  std::optional<int> signal;
};

class ShellProcess {
 public:
  // Starts the program with `home`'s folders; `home` must outlive the process.
  ShellProcess(const TempHome& home, ShellOptions options = {});
  // Kills the process if it still runs (closes its window first in the
  // sanitizer build), and fails the case if a sanitizer reported anything.
  ~ShellProcess();
  ShellProcess(const ShellProcess&) = delete;
  ShellProcess& operator=(const ShellProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the process to end; nothing on timeout.
  std::optional<Exit> wait_exit(std::chrono::milliseconds timeout = 20s);
  bool running();
  void kill_now();

  std::string standard_output() const;
  std::string standard_error() const;

 private:
  void close_for_leak_check();

  std::filesystem::path program_;
  pid_t pid_ = -1;
  std::optional<Exit> exit_;
  std::filesystem::path output_;
  std::filesystem::path error_;
};

}  // namespace corvane::e2e
