#pragma once

// The desktop around a sign-in: a recording "browser" registered as the
// default handler of web addresses in the test's XDG_DATA_HOME, the test
// shell registered for "corvane" links, a driver page that runs navigations
// on command, and a program to put in front of the shell.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "harness/harness.h"

extern char** environ;

namespace corvane::e2e::signin {

namespace fs = std::filesystem;

inline const std::string kService = TestService::https_origin();  // https://localhost:<port>
inline const std::string kStart = kService + "/";

inline void write_file(const fs::path& file, const std::string& text, bool executable = false) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
  if (executable) fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
}

// A program registered as the desktop's default handler for http, https and a
// scheme of no browser's, recording every address it is started with, and the
// drawing settings it was started with (which the shell may choose for itself).
class RecordingBrowser {
 public:
  explicit RecordingBrowser(const TempHome& home)
      : log_(home.root() / "browser.log"), drawing_log_(home.root() / "browser-drawing.log") {
    const fs::path script = home.root() / "browser.sh";
    write_file(script,
               "#!/bin/sh\nprintf '%s\\n' \"GSK_RENDERER=${GSK_RENDERER-}\" \"GDK_DEBUG=${GDK_DEBUG-}\" > '" +
                   drawing_log_.string() + "'\nprintf '%s\\n' \"$1\" >> '" + log_.string() + "'\n",
               true);
    write_file(home.data() / "applications" / "recording-browser.desktop",
               "[Desktop Entry]\nType=Application\nName=Recording browser\nExec=" + script.string() +
                   " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/x-corvane-test;\n");
  }

  std::vector<std::string> opened() const { return lines_of(log_); }
  // The drawing settings of the last start.
  std::vector<std::string> drawing_settings() const { return lines_of(drawing_log_); }

  // Waits until `count` addresses have been recorded; returns what was.
  std::vector<std::string> wait_for(std::size_t count, std::chrono::milliseconds timeout = 10s) const {
    std::vector<std::string> lines;
    wait_until(
        [&] {
          lines = opened();
          return lines.size() >= count;
        },
        timeout);
    return lines;
  }

 private:
  static std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path log_;
  fs::path drawing_log_;
};

// Declares the test build of the shell as the handler of "corvane" links and
// the recording browser as the default for web addresses.
inline void register_desktop(const TempHome& home) {
  write_file(home.data() / "applications" / "corvane-e2e.desktop",
             "[Desktop Entry]\nType=Application\nName=Corvane\nExec=" + ShellOptions::default_program().string() +
                 " %u\nMimeType=x-scheme-handler/corvane;\n");
  const std::string defaults =
      "[Default Applications]\n"
      "x-scheme-handler/http=recording-browser.desktop\n"
      "x-scheme-handler/https=recording-browser.desktop\n"
      "x-scheme-handler/x-corvane-test=recording-browser.desktop\n"
      "x-scheme-handler/corvane=corvane-e2e.desktop\n";
  write_file(home.config() / "mimeapps.list", defaults);
  write_file(home.data() / "applications" / "mimeapps.list", defaults);
}

// The system's data and configuration folders (XDG_DATA_DIRS, XDG_CONFIG_DIRS)
// mirrored under `home` without any desktop entry or defaults list, so that
// no program is registered for any scheme while icons, schemas and the MIME
// database stay where the toolkit looks for them. Returns the variables that
// point there.
inline std::map<std::string, std::string> desktop_without_programs(const TempHome& home) {
  const auto mirror = [&](const char* variable, const char* fallback, const std::string& name) {
    const char* set = std::getenv(variable);
    std::stringstream folders(set != nullptr && *set != '\0' ? set : fallback);
    std::string joined;
    int index = 0;
    for (std::string folder; std::getline(folders, folder, ':');) {
      const fs::path copy = home.root() / (name + "-" + std::to_string(index++));
      fs::create_directories(copy);
      std::error_code unreadable;
      for (const auto& entry : fs::directory_iterator(folder, unreadable)) {
        const std::string entry_name = entry.path().filename().string();
        if (entry_name == "applications" || entry_name.ends_with("mimeapps.list")) continue;
        fs::create_symlink(entry.path(), copy / entry_name);
      }
      joined += (joined.empty() ? "" : ":") + copy.string();
    }
    return joined;
  };
  return {{"XDG_DATA_DIRS", mirror("XDG_DATA_DIRS", "/usr/local/share:/usr/share", "data-dir")},
          {"XDG_CONFIG_DIRS", mirror("XDG_CONFIG_DIRS", "/etc/xdg", "config-dir")}};
}

// Clicks the middle of the window, where the driver page puts its link.
inline void click_window_middle(WindowId window) {
  const std::optional<Geometry> area = window_geometry(window);
  ASSERT_TRUE(area);
  run_command({"xdotool", "mousemove", "--sync", std::to_string(area->x + area->width / 2),
               std::to_string(area->y + area->height / 2), "click", "1"});
}

// The environment a program started from the user's session would have.
inline std::vector<std::string> session_environment(const TempHome& home) {
  return {"env",
          "HOME=" + home.home().string(),
          "XDG_CONFIG_HOME=" + home.config().string(),
          "XDG_DATA_HOME=" + home.data().string(),
          "XDG_CACHE_HOME=" + home.cache().string()};
}

// The commands the driver page (pages/signin/driver.html) runs, one at a time.
class Driver {
 public:
  explicit Driver(TestService& service) : service_(service) {
    service_.route("/signin/next", [this](const RecordedRequest&) {
      std::lock_guard lock(mutex_);
      Response response;
      if (queue_.empty()) {
        response.status = 204;
      } else {
        response.content_type = "application/json";
        response.body = queue_.front().dump();
        queue_.pop_front();
      }
      return response;
    });
  }

  // Queues a command and returns its id.
  std::string send(const std::string& kind, const std::string& url) {
    std::lock_guard lock(mutex_);
    const std::string id = std::to_string(++last_id_);
    queue_.push_back({{"id", id}, {"kind", kind}, {"url", url}});
    return id;
  }

  // What the page reported once the command had settled (the page stayed).
  std::optional<nlohmann::json> after(const std::string& id) const {
    const auto report = service_.wait_for_report("after-" + id);
    if (!report) return std::nullopt;
    return report->body;
  }

  // A driver page loaded at exactly `href`.
  bool loaded_at(const std::string& href, std::chrono::milliseconds timeout = 20s) const {
    return json_request("/report/loaded", "href", href, timeout).has_value();
  }

  // The page that ran command `id` was left.
  bool left_during(const std::string& id) const { return json_request("/report/left", "id", id, 10s).has_value(); }

 private:
  std::optional<RecordedRequest> json_request(const std::string& path, const std::string& key,
                                              const std::string& value, std::chrono::milliseconds timeout) const {
    return service_.wait_for_request(
        [&](const RecordedRequest& request) {
          if (request.method != "POST" || request.path != path) return false;
          const auto body = nlohmann::json::parse(request.body, nullptr, false);
          return body.is_object() && body.value(key, nlohmann::json()) == value;
        },
        timeout);
  }

  TestService& service_;
  std::mutex mutex_;
  std::deque<nlohmann::json> queue_;
  int last_id_ = 0;
};

// Requests the service received for a path that starts with `prefix`.
inline std::vector<std::string> requested_paths(const TestService& service, const std::string& prefix) {
  std::vector<std::string> paths;
  for (const RecordedRequest& request : service.requests()) {
    if (request.method == "GET" && request.path.rfind(prefix, 0) == 0) paths.push_back(request.path);
  }
  return paths;
}

inline std::optional<RecordedRequest> wait_for_get(const TestService& service, const std::string& path,
                                            std::chrono::milliseconds timeout = 20s) {
  return service.wait_for_request(
      [&](const RecordedRequest& request) { return request.method == "GET" && request.path == path; }, timeout);
}

inline void serve_driver(TestService& service, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) service.route(path, "signin/driver.html");
}

// One shell under test with the driver page as its start page, a recording
// browser and the desktop registrations, all in a temporary home.
class SignInDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    serve_driver(service, {"/", "/desktop-auth", "/desktop-auth-return", "/desktop-auth/next", "/Desktop-Auth"});
    register_desktop(home);
  }

  void start_shell(std::vector<std::string> arguments = {}) {
    ShellOptions options;
    options.arguments = std::move(arguments);
    shell.emplace(home, options);
    ASSERT_TRUE(driver.loaded_at(kStart)) << shell->standard_error();
    window = wait_for_window(shell->pid());
    ASSERT_TRUE(window);
  }

  void close_shell() {
    ASSERT_TRUE(request_close(*window));
    const std::optional<Exit> exit = shell->wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 0);
  }

  TestService service;
  Driver driver{service};
  TempHome home;
  RecordingBrowser browser{home};
  std::optional<ShellProcess> shell;
  std::optional<WindowId> window;
};

// Opens `link` the way the system browser does: `gio open`, in the session of
// `home`, finds the handler of the scheme and starts it.
inline CommandResult gio_open(const TempHome& home, const std::string& link) {
  std::vector<std::string> command = session_environment(home);
  command.insert(command.end(), {"gio", "open", link});
  return run_command(command);
}

// A second start of the shell with links as arguments: it hands them to the
// running shell and exits at once.
inline std::optional<Exit> start_again_with(const TempHome& home, const std::vector<std::string>& links) {
  ShellOptions options;
  options.arguments = links;
  ShellProcess second(home, options);
  return second.wait_exit(15s);
}

// A program of its own on the display, killed when this goes away.
class BackgroundProgram {
 public:
  explicit BackgroundProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~BackgroundProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The window the window manager has made active, if any.
inline std::optional<WindowId> active_window() {
  const CommandResult active = run_command({"xdotool", "getactivewindow"});
  if (active.status != 0 || active.output.empty()) return std::nullopt;
  return std::stoul(active.output);
}

// Waits until `holds` is true of the active window.
template <class Predicate>
bool wait_for_active(Predicate holds, std::chrono::milliseconds timeout = 10s) {
  return wait_until([&] { return holds(active_window()); }, timeout);
}

// True when the window is iconic (minimised), as the window manager records it.
inline bool is_minimised(WindowId window) {
  const CommandResult state = run_command({"xprop", "-id", std::to_string(window), "WM_STATE"});
  return state.output.find("Iconic") != std::string::npos;
}

}  // namespace corvane::e2e::signin
