// Drives the real folder picker (GTK's file chooser, select-folder mode) in
// an X server with xdotool, in a small program of its own
// (folder_picker_probe/), so each case starts from a fresh picker.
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "harness/harness.h"

extern char** environ;

namespace corvane::e2e {
namespace {

namespace fs = std::filesystem;

// The probe program asking for a folder; its answer line is read from its
// standard output.
class Probe {
 public:
  explicit Probe(const char* option = nullptr) {
    const std::string program = ShellOptions::picker_probe_program().native();
    const char* path = program.c_str();
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(path), const_cast<char*>(option), nullptr};
    std::vector<std::string> settings;
    for (const auto& [name, value] : desktop_helper_environment()) settings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text = *entry;
      const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const std::string& setting) {
        return text.starts_with(setting.substr(0, setting.find('=') + 1));
      });
      if (!replaced) envp.push_back(*entry);
    }
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    if (::posix_spawn(&pid_, path, &actions, nullptr, argv, envp.data()) != 0) {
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
    const std::string found = wait_until(
        [&] {
          return run_command({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)})
              .output;
        },
        limit, 100ms);
    return found.substr(0, found.find('\n'));
  }

  // The answer line without its line end, or "" when none came in `limit`.
  std::string answer(std::chrono::seconds limit) {
    std::string text;
    wait_until(
        [&] {
          pollfd ready{out_, POLLIN, 0};
          if (::poll(&ready, 1, 0) > 0) {
            char chunk[512];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n > 0) text.append(chunk, static_cast<std::size_t>(n));
          }
          return text.find('\n') != std::string::npos;
        },
        limit, 20ms);
    if (text.find('\n') == std::string::npos) return {};
    return text.substr(0, text.find('\n'));
  }

  // True when the probe ended by itself with status 0 within `limit`.
  bool exits_cleanly(std::chrono::seconds limit) {
    std::optional<int> status;
    wait_until(
        [&] {
          int raw = 0;
          if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            pid_ = -1;
            status = raw;
          }
          return status.has_value();
        },
        limit);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// With PICKER_SCREENSHOTS=<folder>, saves the screen at interesting moments.
void screenshot_if_asked(const std::string& name) {
  const char* folder = std::getenv("PICKER_SCREENSHOTS");
  if (folder == nullptr) return;
  fs::create_directories(folder);
  screenshot(fs::path(folder) / name);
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
    run_command({"xdotool", "windowfocus", "--sync", window});
    run_command({"xdotool", "key", "--delay", "50", sequence});
  }
  static void type(const std::string& text) {
    run_command({"xdotool", "type", "--delay", "20", text});
  }

  fs::path pref_file() const { return scratch_ / "home" / "app.test.picker" / "download_dir.txt"; }

  fs::path scratch_;
};

TEST_F(FolderPicker, TypedFolderIsChosenAnsweredAndRemembered) {
  const fs::path chosen = scratch_ / "Moja preuzimanja";
  fs::create_directory(chosen);
  Probe probe;
  const std::string window = probe.wait_for_window(30s);
  ASSERT_FALSE(window.empty()) << "the picker never appeared";
  screenshot_if_asked("picker-open.png");

  keys(window, "ctrl+l");
  std::this_thread::sleep_for(300ms);
  type(chosen.native() + "/");
  std::this_thread::sleep_for(300ms);
  screenshot_if_asked("picker-typed.png");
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

TEST_F(FolderPicker, AskedFromAWorkerThreadItIsShownByTheMainLoop) {
  Probe probe("--from-worker");
  const std::string window = probe.wait_for_window(30s);
  ASSERT_FALSE(window.empty()) << "the picker never appeared";
  keys(window, "Escape");
  EXPECT_EQ(probe.answer(20s), "CANCELLED");
  EXPECT_TRUE(probe.exits_cleanly(10s));
}

}  // namespace
}  // namespace corvane::e2e
