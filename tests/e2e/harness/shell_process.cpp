/*
 * Runs the shell or a helper program as a forked child in a temporary home, with its standard
 * output and error redirected to files under that home. TempHome makes and removes the folders.
 * ShellProcess builds the environment, forks, and reaps the child through wait_exit, which keeps
 * the exit in exit_. On destruction it closes or kills the child and fails the case on a sanitizer
 * report in the child's standard error.
 */
#include "harness/shell_process.h"
#include "harness/wait.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "harness/desktop.h"
#include "harness/processes.h"
#include "harness/sanitizer_report.h"

#include <gtest/gtest.h>

extern char** environ;

namespace corvane::e2e {
namespace {

std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

TempHome::TempHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-e2e-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder, so each TempHome gets a root of
  // its own.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  for (const auto& folder : {home(), config(), data(), cache()}) {
    std::filesystem::create_directories(folder);
  }
}

TempHome::~TempHome() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path ShellOptions::default_program() { return CORVANE_E2E_SHELL; }
std::filesystem::path ShellOptions::bad_host_program() { return CORVANE_E2E_BAD_HOST_SHELL; }
std::filesystem::path ShellOptions::drag_source_program() { return CORVANE_E2E_DRAG_SOURCE; }
std::filesystem::path ShellOptions::picker_probe_program() { return CORVANE_E2E_PICKER_PROBE; }

ShellProcess::ShellProcess(const TempHome& home, ShellOptions options)
    : program_(options.program),
      output_(home.root() / ("stdout-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
      error_(home.root() / ("stderr-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
  become_subreaper();
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  environment["HOME"] = home.home().string();
  environment["XDG_CONFIG_HOME"] = home.config().string();
  environment["XDG_DATA_HOME"] = home.data().string();
  environment["XDG_CACHE_HOME"] = home.cache().string();
  // Later steps win: an option replaces HOME or an XDG folder, and a name that is both set and
  // listed for removal ends up removed.
  for (const auto& [name, value] : options.environment) environment[name] = value;
  for (const std::string& name : options.unset_environment) environment.erase(name);

  // argv and envp are built before fork, so the child only has to open files, duplicate
  // descriptors and call execve.
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : environment) env_texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& text : env_texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string program = options.program.string();
  std::vector<char*> argv{program.data()};
  for (std::string& argument : options.arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int out = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(error_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Status 127 from the child means its capture files could not be opened or execve failed;
    // execve takes the program as a path, with no PATH search.
    if (out < 0 || err < 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const int null_input = open("/dev/null", O_RDONLY);
    if (null_input >= 0) dup2(null_input, STDIN_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

ShellProcess::~ShellProcess() {
  // The close is tried first. If it does not end the process in time, exit_ stays empty and the
  // kill follows; either way, standard error is read only after the process has ended.
  if (!exit_ && kSanitizedBuild) close_for_leak_check();
  if (!exit_) kill_now();
  if (const auto report = sanitizer_report(standard_error())) {
    ADD_FAILURE() << program_ << " (pid " << pid_ << ") reported:\n" << *report;
  }
}

// A killed process is never checked for leaks: under the sanitizers the shell
// is closed the way a user closes it, so that LeakSanitizer looks at what it
// still holds when it ends. One that does not end in time is killed.
void ShellProcess::close_for_leak_check() {
  const std::vector<WindowId> windows = visible_windows(pid_);
  // With no visible window or a failed close request this returns at once, and the destructor
  // kills the process.
  if (windows.empty() || !request_close(windows.front())) return;
  (void)wait_exit(20s);
}

std::optional<Exit> ShellProcess::wait_exit(std::chrono::milliseconds timeout) {
  return wait_until(
      [&]() -> std::optional<Exit> {
        int status = 0;
        // Once exit_ is set waitpid is not called again, because the pid is already reaped;
        // exit(3) gives status 3 and a SIGKILL gives signal 9.
        if (!exit_ && waitpid(pid_, &status, WNOHANG) == pid_) {
          Exit result;
          if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
          if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
          exit_ = result;
        }
        return exit_;
      },
      timeout, 20ms);
}

bool ShellProcess::running() { return !wait_exit(0ms).has_value(); }

void ShellProcess::kill_now() {
  if (exit_) return;
  kill(pid_, SIGKILL);
  (void)wait_exit(10s);
}

std::string ShellProcess::standard_output() const { return read_all(output_); }
std::string ShellProcess::standard_error() const { return read_all(error_); }

}  // namespace corvane::e2e
