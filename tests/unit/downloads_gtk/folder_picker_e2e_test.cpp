// Drives the real folder picker (GTK's file chooser, select-folder mode) in
// an X server with xdotool. Runs under xvfb-run and dbus-run-session.
//
// Key sequence that works with GTK 4.8's file chooser:
//   choose:  ctrl+l (opens the location entry), type the folder's absolute
//            path ending in "/", Return (accepts the typed folder at once).
//   cancel:  Escape.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
  ::pclose(pipe);
  return output;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The probe program asking for a folder from a worker thread; its answer
// line is read from its standard output.
class Probe {
 public:
  explicit Probe(const char* option = nullptr) {
    const char* path = std::getenv("PICKER_PROBE");
    if (path == nullptr) throw std::runtime_error("PICKER_PROBE is not set");
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(path), const_cast<char*>(option), nullptr};
    if (::posix_spawn(&pid_, path, &actions, nullptr, argv, environ) != 0) {
      throw std::runtime_error("could not start the probe");
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~Probe() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  // The picker's X window once it is mapped, or "" after `limit`.
  std::string wait_for_window(std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string found =
          run("xdotool search --onlyvisible --pid " + std::to_string(pid_) + " 2>/dev/null");
      if (!found.empty()) return found.substr(0, found.find('\n'));
      std::this_thread::sleep_for(100ms);
    }
    return {};
  }

  // The answer line without its line end, or "" when none came in `limit`.
  std::string answer(std::chrono::seconds limit) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (text.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left <= 0ms) return {};
      pollfd ready{out_, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[512];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) break;
      text.append(chunk, static_cast<std::size_t>(n));
    }
    return text.substr(0, text.find('\n'));
  }

  // True when the probe ended by itself with status 0 within `limit`.
  bool exits_cleanly(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

void screenshot(const std::string& name) {
  const char* folder = std::getenv("PICKER_SCREENSHOTS");
  if (folder == nullptr) return;
  fs::create_directories(folder);
  run("import -window root " + quoted((fs::path(folder) / name).native()) + " 2>/dev/null");
}

class FolderPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    std::string pattern = (fs::path(::testing::TempDir()) / "picker-XXXXXX").native();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    // The chooser records recent folders and reads bookmarks: keep that out
    // of the real account.
    const fs::path home = scratch_ / "home";
    fs::create_directory(home);
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
      ::setenv(variable, home.c_str(), 1);
    }
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // Focuses the picker and sends keys, like a user at the keyboard.
  static void keys(const std::string& window, const std::string& sequence) {
    run("xdotool windowfocus --sync " + window + " 2>/dev/null");
    run("xdotool key --delay 50 " + sequence);
  }
  static void type(const std::string& text) { run("xdotool type --delay 20 " + quoted(text)); }

  fs::path pref_file() const { return scratch_ / "home" / "app.test.picker" / "download_dir.txt"; }

  fs::path scratch_;
};

TEST_F(FolderPicker, TypedFolderIsChosenAnsweredAndRemembered) {
  const fs::path chosen = scratch_ / "Moja preuzimanja";
  fs::create_directory(chosen);
  Probe probe;
  const std::string window = probe.wait_for_window(30s);
  ASSERT_FALSE(window.empty()) << "the picker never appeared";
  screenshot("picker-open.png");

  keys(window, "ctrl+l");
  std::this_thread::sleep_for(300ms);
  type(chosen.native() + "/");
  std::this_thread::sleep_for(300ms);
  screenshot("picker-typed.png");
  keys(window, "Return");

  EXPECT_EQ(probe.answer(20s), "PICKED " + chosen.native());
  EXPECT_TRUE(probe.exits_cleanly(10s));
  std::ifstream remembered(pref_file(), std::ios::binary);
  std::ostringstream content;
  content << remembered.rdbuf();
  EXPECT_EQ(content.str(), chosen.native());
}

TEST_F(FolderPicker, EscapeIsACancel) {
  Probe probe;
  const std::string window = probe.wait_for_window(30s);
  ASSERT_FALSE(window.empty()) << "the picker never appeared";
  keys(window, "Escape");
  EXPECT_EQ(probe.answer(20s), "CANCELLED");
  EXPECT_TRUE(probe.exits_cleanly(10s));
  EXPECT_FALSE(fs::exists(pref_file()));
}

TEST_F(FolderPicker, TypedFolderThatDoesNotExistIsAnsweredAsTyped) {
  // The chooser answers with a missing folder without creating it; the page
  // command answers with it but does not remember it.
  const fs::path typed = scratch_ / "nova";
  Probe probe;
  const std::string window = probe.wait_for_window(30s);
  ASSERT_FALSE(window.empty()) << "the picker never appeared";
  keys(window, "ctrl+l");
  std::this_thread::sleep_for(300ms);
  type(typed.native() + "/");
  std::this_thread::sleep_for(300ms);
  keys(window, "Return");
  EXPECT_EQ(probe.answer(20s), "PICKED " + typed.native());
  EXPECT_FALSE(fs::exists(typed));
  EXPECT_FALSE(fs::exists(pref_file()));
  EXPECT_TRUE(probe.exits_cleanly(10s));
}

TEST_F(FolderPicker, AskedOnTheMainThreadItAnswersAtOnceInsteadOfWaitingForItself) {
  Probe probe("--main-thread");
  EXPECT_EQ(probe.answer(20s), "CANCELLED");
  EXPECT_TRUE(probe.exits_cleanly(10s));
}

}  // namespace
