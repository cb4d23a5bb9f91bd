// The page bridge from real pages: saving in every byte form at several
// addresses of the service page, argument errors, the folder commands with
// the real picker, and refusals of everything else.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "harness/files.h"
#include "harness/harness.h"
#include "harness/shell_test.h"

namespace corvane::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// With BRIDGE_SCREENSHOTS=<folder>, saves the screen at interesting moments.
void screenshot_if_asked(const std::string& name) {
  // Does nothing unless the variable is set; the name is joined onto that folder, so each call
  // writes one image file there.
  if (const char* folder = std::getenv("BRIDGE_SCREENSHOTS")) screenshot(fs::path(folder) / name);
}

// The answer shapes the pages report for each call: a granted call gives ok true with its value, a
// refused one gives ok false with the error text.
json ok(const json& value) { return {{"ok", true}, {"value", value}}; }
json refused(const std::string& message) { return {{"ok", false}, {"error", message}}; }
json not_allowed(const std::string& command) {
  return refused("Command " + command + " not allowed by ACL");
}
// The text that save_download's argument checks give for one bad key, used for most cases of the
// errors page.
std::string invalid(const std::string& key, const std::string& reason) {
  return "invalid args `" + key + "` for command `save_download`: " + reason;
}

class Bridge : public ShellTest {
 protected:
  // Where the shell keeps the chosen download folder; the picker test expects it to hold the
  // chosen path and to be gone after a reset.
  fs::path pref_file() const { return home_.config() / "app.corvane.shell" / "download_dir.txt"; }
};

TEST_F(Bridge, ServicePageSavesEveryByteFormAtAnyAddress) {
  // The same suite page is served at three paths so that each stop below finds it; the query and
  // hash stops reuse these routes.
  for (const char* path : {"/", "/deep/path/page.html", "/deep/other"}) {
    service_.route(path, "bridge/suite.html");
  }
  start_shell();
  const std::string base = TestService::https_origin();
  const std::vector<std::pair<std::string, std::string>> stops = {
      {"root", base + "/"},
      {"deep", base + "/deep/path/page.html?tag=deep&x=1&y=%20two#frag"},
      {"query", base + "/?tag=query&only=query"},
      {"hash", base + "/deep/other?tag=hash#section-2"}};
  std::set<std::string> expected_files;
  // Each stop's report is awaited in list order by its tag, and the reported address must match
  // exactly, query and fragment included.
  for (const auto& [tag, address] : stops) {
    SCOPED_TRACE(tag);
    const auto report = wait("suite-" + tag);
    ASSERT_TRUE(report);
    const json& r = report->body;
    EXPECT_EQ(r["address"], address);
    EXPECT_EQ(r["sections"], json::array({"app", "core", "deepLink", "dialog", "dpi", "event", "image", "log",
                                          "menu", "mocks", "notification", "opener", "path", "tray", "webview",
                                          "webviewWindow", "window"}));
    const std::vector<std::pair<std::string, std::string>> files = {
        {"plain", std::string("\x00\x01\x02\x7f\x80\xfe\xff", 7)},
        {"typed", std::string("\x0a\x14\x1e\x00\xff", 5)},
        {"buffer", std::string("\x07\x08\x09\xfa", 4)},
        {"view", std::string("\x01\x02\x03", 3)},
        {"empty", std::string()},
    };
    // File names carry the stop's tag so that the four stops never overwrite each other; every
    // name is collected for the final folder check.
    for (const auto& [kind, content] : files) {
      const fs::path file = downloads() / (kind + "-" + tag + ".bin");
      EXPECT_EQ(r[kind], ok(file.string())) << kind;
      EXPECT_EQ(read_file(file), content) << kind;
      expected_files.insert(file.filename().string());
    }
    const fs::path unicode = downloads() / ("izveštaj " + tag + ".txt");
    EXPECT_EQ(r["unicode"], ok(unicode.string()));
    EXPECT_EQ(read_file(unicode), "\xc5\xa1");
    expected_files.insert(unicode.filename().string());
    // With no folder chosen, the download folder command answers null.
    EXPECT_EQ(r["dir"], ok(nullptr));
    // Granted to the service page and handed to the desktop.
    EXPECT_EQ(r["notify"], ok(nullptr));
  }
  // Downloads must hold exactly the files the stops saved, with nothing extra.
  EXPECT_EQ(folder_entries(downloads()), expected_files);
  screenshot_if_asked("bridge-suite.png");
}

TEST_F(Bridge, ArgumentErrorsAreExactAndWriteNothing) {
  service_.route("/", "bridge/errors.html");
  start_shell();
  const auto report = wait("errors");
  ASSERT_TRUE(report);
  const json& r = report->body;
  const std::string bytes_payload =
      "command save_download expected a value for key filename but the IPC call used a bytes payload";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"noFilename", invalid("filename", "command save_download missing required key filename")},
      {"noBytes", invalid("bytes", "command save_download missing required key bytes")},
      {"over", invalid("bytes", "invalid value: integer `256`, expected u8")},
      {"negative", invalid("bytes", "invalid value: integer `-1`, expected u8")},
      {"fraction", invalid("bytes", "invalid type: floating point `1.5`, expected u8")},
      {"text", invalid("bytes", "invalid type: string \"a\", expected u8")},
      {"numberName", invalid("filename", "invalid type: integer `5`, expected a string")},
      {"nullName", invalid("filename", "invalid type: null, expected a string")},
      {"typedName", invalid("filename", "invalid type: sequence, expected a string")},
      {"bytesString", invalid("bytes", "invalid type: string \"abc\", expected a sequence")},
      {"otherTypedArray", invalid("bytes", "invalid value: integer `300`, expected u8")},
      {"wholeBuffer", invalid("filename", bytes_payload)},
      {"wholeArray", invalid("filename", bytes_payload)},
      {"unknownName", "Command definitely_not_a_command not allowed by ACL"},
      {"notificationUnknown", "Command cancel not found"},
  };
  // Every listed case must fail with exactly its message; the last two come from the name and
  // plugin checks, not from argument decoding.
  for (const auto& [name, message] : cases) EXPECT_EQ(r[name], refused(message)) << name;
  // These three folder-command calls with odd arguments are still answered with ok and null.
  EXPECT_EQ(r["dirExtra"], ok(nullptr));
  EXPECT_EQ(r["dirBytes"], ok(nullptr));
  EXPECT_EQ(r["resetArray"], ok(nullptr));
  // None of the failing saves may leave a file behind.
  EXPECT_TRUE(folder_entries(downloads()).empty());
}

TEST_F(Bridge, EverythingElseIsRefusedWithTheExactMessage) {
  service_.route("/", "bridge/refusals.html");
  // Builds the script at request time from the service's ports, so the page can reach the plain
  // HTTP and second HTTPS addresses.
  service_.route("/bridge/config.js", [](const RecordedRequest&) {
    return Response{200, "text/javascript",
                    "const PLAIN_PORT = " + std::to_string(TestService::http_port()) +
                        ";\nconst SECOND_HTTPS_PORT = " + std::to_string(TestService::second_https_port()) +
                        ";\n",
                    {}};
  });
  start_shell();

  // Wrong case, a trailing space, a trailing NUL byte and plugin commands the service page lacks;
  // the explicit lengths keep the NUL inside each std::string.
  const json names_refused_everywhere = {"Save_Download",
                                         "save_download ",
                                         std::string("save_download\0", 14),
                                         std::string("plugin:notification|notify\0", 27),
                                         "plugin:dialog|open",
                                         "plugin:opener|open_url",
                                         "plugin:deep-link|get_current",
                                         "plugin:log|log"};
  // Stops at once if the page saw no bridge API, since every probe would then mean nothing;
  // logSection is checked on every page as well.
  const auto expect_refused = [](const json& probes, const json& names) {
    ASSERT_EQ(probes["hasApi"], true) << probes.dump();
    for (const auto& name : names) {
      EXPECT_EQ(probes[name.get<std::string>()], not_allowed(name)) << name;
    }
    EXPECT_EQ(probes["logSection"], not_allowed("plugin:log|log"));
  };

  const auto service_page = wait("refusals-service");
  ASSERT_TRUE(service_page);
  const json& s = service_page->body;
  expect_refused(s["probes"], names_refused_everywhere);
  // Granted to the service page itself.
  EXPECT_EQ(s["probes"]["get_download_dir"], ok(nullptr));
  // Only ok is checked here, not the saved path.
  EXPECT_EQ(s["probes"]["save_download"]["ok"], true);
  // Without this start's key: refused at once, one line on standard error.
  // (The page can read the answer only because it allows the page's origin.)
  for (const char* call : {"noKey", "wrongKey"}) {
    EXPECT_EQ(s[call]["status"], 401) << call;
    EXPECT_EQ(s[call]["body"], "\"Bridge call without this start's key\"") << call;
  }
  // The frames and the other pages are granted nothing, so the two service commands join the
  // refused list for them.
  const json every_name = [&] {
    json all = names_refused_everywhere;
    all.push_back("save_download");
    all.push_back("get_download_dir");
    return all;
  }();
  // A sandboxed frame has the origin "null"; a frame of another origin its own.
  ASSERT_TRUE(s["frames"].contains("sandboxed")) << s.dump();
  expect_refused(s["frames"]["sandboxed"], every_name);
  ASSERT_TRUE(s["frames"].contains("cross")) << s.dump();
  expect_refused(s["frames"]["cross"], every_name);

  // Another host in the main window, then the service host over plain HTTP.
  for (const char* stage : {"refusals-other-host", "refusals-plain-http"}) {
    SCOPED_TRACE(stage);
    const auto page = wait(stage);
    ASSERT_TRUE(page);
    expect_refused(page->body["probes"], every_name);
  }
  // Downloads must hold only refused.bin, so none of the refused calls from the frames or the
  // other pages left a file.
  EXPECT_EQ(folder_entries(downloads()), std::set<std::string>{"refused.bin"});

  const std::string errors = shell_->standard_error();
  std::size_t lines = 0;
  // Counts every occurrence of the marker text, searching on from one past each hit; the two
  // key-less calls must log one line each.
  for (std::size_t at = errors.find("without this start's key"); at != std::string::npos;
       at = errors.find("without this start's key", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2U) << errors;
}

// The picker's window: a visible window of the shell other than the main one.
std::string picker_window(pid_t pid, WindowId main_window) {
  // Polls xdotool every 100 ms for up to 30 s; each output line is a window id, and the first one
  // that is not the main window counts as the picker. An empty string means none appeared.
  return wait_until(
      [&]() -> std::string {
        const CommandResult found =
            run_command({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
        std::istringstream lines(found.output);
        for (std::string line; std::getline(lines, line);) {
          if (!line.empty() && line != std::to_string(main_window)) return line;
        }
        return {};
      },
      30s, 100ms);
}

void keys(const std::string& window, const std::string& sequence) {
  // Focuses the window and waits for the focus with --sync before typing, so the keys do not go to
  // another window.
  run_command({"xdotool", "windowfocus", "--sync", window});
  run_command({"xdotool", "key", "--delay", "50", sequence});
}

TEST_F(Bridge, FolderCommandsWithTheRealPicker) {
  // A folder under the temporary home for the picker to choose; it is created first because it
  // must exist to be chosen.
  const fs::path chosen = home_.root() / "Izabrano";
  fs::create_directories(chosen);
  service_.route("/", "bridge/picker.html");
  start_shell();
  const auto main_window = wait_for_window(shell_->pid());
  ASSERT_TRUE(main_window);

  // While the picker is open the page's other calls are answered.
  const auto open = wait("pick-open");
  ASSERT_TRUE(open);
  EXPECT_EQ(open->body["during"], ok(nullptr));

  std::string picker = picker_window(shell_->pid(), *main_window);
  ASSERT_FALSE(picker.empty()) << "the picker never appeared";
  // Ctrl+L opens the picker's location entry; the pauses give it time to appear and to take the
  // typed path before Return confirms.
  keys(picker, "ctrl+l");
  std::this_thread::sleep_for(300ms);
  run_command({"xdotool", "type", "--delay", "20", chosen.string() + "/"});
  std::this_thread::sleep_for(300ms);
  screenshot_if_asked("bridge-picker.png");
  keys(picker, "Return");
  const auto picked = wait("pick-chosen");
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->body["chosen"], ok(chosen.string()));
  EXPECT_EQ(picked->body["afterChoose"], ok(chosen.string()));
  EXPECT_EQ(picked->body["saved"], ok((chosen / "into-chosen.bin").string()));
  // The save after choosing lands in the chosen folder, and the choice is stored in the preference
  // file.
  EXPECT_EQ(read_file(chosen / "into-chosen.bin"), std::string("\x01\x02", 2));
  EXPECT_EQ(read_file(pref_file()), chosen.string());

  // The page opens a second picker, which Escape cancels; the earlier choice must survive the
  // cancel.
  picker = picker_window(shell_->pid(), *main_window);
  ASSERT_FALSE(picker.empty()) << "the second picker never appeared";
  keys(picker, "Escape");
  const auto cancelled = wait("pick-cancelled");
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->body["cancelled"], ok(nullptr));
  EXPECT_EQ(cancelled->body["afterCancel"], ok(chosen.string()));

  const auto reset = wait("pick-reset");
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->body["reset"], ok(nullptr));
  EXPECT_EQ(reset->body["afterReset"], ok(nullptr));
  // Resetting answers null and deletes the preference file.
  EXPECT_FALSE(fs::exists(pref_file()));
}

}  // namespace
}  // namespace corvane::e2e
