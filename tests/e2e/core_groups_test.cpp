// The core command groups from a page of the local origin in the main window
// (tests/e2e/pages/local/core.html, compiled into the test shell only), and
// the same commands refused for the service page.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

using nlohmann::json;

// Leads the window from the service's start page to a local page.
Response to_local_page(const std::string& path) {
  // The page only redirects; the target is turned into a JSON string literal, which is also a
  // valid JavaScript string, so quotes in the path are escaped.
  Response response;
  response.body = "<!doctype html><script>location.href = " +
                  json("corvane-app://localhost" + path).dump() + ";</script>";
  return response;
}

// The path commands, in the order the page calls them, with their answers.
struct PathCase {
  std::string command;
  json args;
  // An object here means only that the call must fail; its error text is not compared.
  json expected;  // a value, or {"error": true}
};

std::vector<PathCase> path_cases(const std::filesystem::path& home) {
  // resolve_directory answers relative to the home folder; an absolute path or an unknown
  // directory name is expected to fail.
  const std::string h = home.string();
  return {
      {"join", {{"paths", {"a", "b", "c"}}}, "a/b/c"},
      {"join", {{"paths", {"/a/", "", "../b/", "c"}}}, "/b/c"},
      {"join", {{"paths", json::array()}}, "."},
      {"join", {{"paths", {"", ""}}}, "."},
      {"join", {{"paths", {"a", "/b"}}}, "a/b"},
      {"normalize", {{"path", "/a//b/./c/../d/"}}, "/a/b/d/"},
      {"normalize", {{"path", "../../a/.."}}, "../.."},
      {"normalize", {{"path", "/.."}}, "/"},
      {"normalize", {{"path", ""}}, "."},
      {"dirname", {{"path", "/a/b/"}}, "/a"},
      {"dirname", {{"path", "/a"}}, "/"},
      {"dirname", {{"path", "a"}}, "."},
      {"dirname", {{"path", "/"}}, "/"},
      {"basename", {{"path", "/a/b.txt/"}}, "b.txt"},
      {"basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}, "b"},
      {"basename", {{"path", "/"}}, ""},
      {"extname", {{"path", "archive.tar.gz"}}, ".gz"},
      {"extname", {{"path", "/a.b/c"}}, ""},
      {"extname", {{"path", ".profile"}}, ""},
      {"extname", {{"path", "name."}}, "."},
      {"is_absolute", {{"path", "/x"}}, true},
      {"is_absolute", {{"path", "x/y"}}, false},
      {"is_absolute", {{"path", ""}}, false},
      {"resolve", {{"paths", {"/a/b", "../c", "./d/"}}}, "/a/c/d"},
      {"resolve", {{"paths", {"x", "/y", "z/.."}}}, "/y"},
      {"resolve_directory", {{"directory", "Home"}}, h},
      {"resolve_directory", {{"directory", "Home"}, {"path", "notes/../a.txt"}}, h + "/a.txt"},
      {"resolve_directory", {{"directory", "Home"}, {"path", "/etc"}}, {{"error", true}}},
      {"resolve_directory", {{"directory", "Nowhere"}}, {{"error", true}}},
  };
}

// A 2x1 PNG: an opaque dark blue pixel and a half-transparent red one.
std::filesystem::path write_png(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "two.png";
  // ImageMagick's convert appends the two 1x1 images side by side and forces a 32-bit PNG with
  // alpha.
  run_command({"convert", "-size", "1x1", "xc:#0a141e", "(", "-size", "1x1", "xc:#ff000080", ")",
               "+append", "png32:" + file.string()});
  return file;
}

std::vector<int> file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<int> bytes;
  for (auto c = std::istreambuf_iterator<char>(in); c != std::istreambuf_iterator<char>(); ++c) {
    // Casting through unsigned char keeps bytes 128 to 255 positive in the int vector that is sent
    // as JSON.
    bytes.push_back(static_cast<unsigned char>(*c));
  }
  return bytes;
}

class CoreGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    // The start page sends the window on to the local core page.
    service.route("/", [](const RecordedRequest&) { return to_local_page("/e2e/core.html"); });
    // The PNG is written before the route below serves its path and bytes.
    png = write_png(home.root());
    service.route("/core/cases", [this](const RecordedRequest&) {
      json paths = json::array();
      for (const PathCase& c : path_cases(home.home())) {
        paths.push_back({{"command", c.command}, {"args", c.args}});
      }
      std::vector<int> bytes = file_bytes(png);
      Response response;
      response.content_type = "application/json";
      // The local page fetches this from another origin, so the answer must allow any origin.
      response.headers = {{"Access-Control-Allow-Origin", "*"}};
      response.body = json{{"paths", paths}, {"png", png.string()}, {"pngBytes", bytes}}.dump();
      return response;
    });
  }

  json report(const std::string& name) {
    // Waits up to 60 s for the named report, then looks for a failed report without waiting, so a
    // page error is reported with the step that was waiting.
    std::optional<Report> found = service.wait_for_report(name, 60s);
    if (std::optional<Report> failed = service.wait_for_report("failed", 0s)) {
      ADD_FAILURE() << failed->body.dump();
    }
    EXPECT_TRUE(found) << name << "\n" << shell->standard_error();
    // A missing report yields null JSON after the failure is recorded.
    return found ? found->body : json();
  }

  TestService service;
  TempHome home;
  std::filesystem::path png;
  // report reads this shell's standard error, so each test must create the shell before calling
  // report.
  std::unique_ptr<ShellProcess> shell;
};

TEST_F(CoreGroups, FromTheLocalPageEveryGroupAnswers) {
  shell = std::make_unique<ShellProcess>(home);
  const std::optional<WindowId> window_id = wait_for_window(shell->pid());
  ASSERT_TRUE(window_id);

  {
    SCOPED_TRACE("window, web view and app");
    const json w = report("window");
    EXPECT_EQ(w["title"], "Corvane");
    // A scale of 1 is what lets the physical inner size of 1440x900 equal the web view's size
    // below.
    const double scale = w["scaleFactor"];
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(w["innerSize"]["width"], 1440);
    EXPECT_EQ(w["innerSize"]["height"], 900);
    EXPECT_EQ(w["logicalSize"]["width"], w["cssSize"]["width"]);
    EXPECT_EQ(w["logicalSize"]["height"], w["cssSize"]["height"]);
    EXPECT_EQ(w["webviewSize"], json({{"type", "Physical"}, {"width", 1440}, {"height", 900}}));
    // The X window holds the menu bar above the page.
    const std::optional<Geometry> geometry = window_geometry(*window_id);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 1440);
    // The X window is taller than the page's 900 pixels because it holds the menu bar, and the
    // outer size covers at least the whole X window.
    EXPECT_GT(geometry->height, 900);
    EXPECT_GE(w["outerSize"]["height"].get<int>(), geometry->height);
    EXPECT_EQ(w["maximizedBefore"], false);
    EXPECT_EQ(w["maximizedAfter"], true);
    EXPECT_EQ(w["maximizedRestored"], false);
    EXPECT_EQ(w["flags"], json({{"resizable", true}, {"decorated", true}, {"visible", true},
                                {"closable", true}, {"minimized", false}, {"fullscreen", false}}));
    // The test display has a single 1920x1200 screen at the origin, which is also the primary and
    // the current monitor.
    ASSERT_EQ(w["monitors"].size(), 1U) << w["monitors"].dump();
    const json& screen = w["monitors"][0];
    EXPECT_EQ(screen["size"]["width"], 1920);
    EXPECT_EQ(screen["size"]["height"], 1200);
    EXPECT_EQ(screen["position"]["x"], 0);
    EXPECT_EQ(screen["scaleFactor"], 1.0);
    EXPECT_EQ(w["primary"]["size"], screen["size"]);
    EXPECT_EQ(w["current"]["size"], screen["size"]);
    // Only the main window and its web view exist.
    EXPECT_EQ(w["windows"], json({"main"}));
    EXPECT_EQ(w["webviews"], json({"main"}));
    // Developer tools are off: the toggle is accepted and does nothing.
    EXPECT_EQ(w["devtools"], json({{"ok", true}, {"value", nullptr}}));
    EXPECT_EQ(w["app"]["name"], "Corvane");
    EXPECT_EQ(w["app"]["version"], "1.2.0");
    EXPECT_EQ(w["app"]["multipleWindows"], false);
    EXPECT_NE(w["app"]["platform"].get<std::string>().find("WebKitGTK"), std::string::npos);
  }
  {
    SCOPED_TRACE("paths");
    const json answers = report("path");
    const std::vector<PathCase> cases = path_cases(home.home());
    // The page answers every served case in order and then one more, a join through the page's own
    // API.
    ASSERT_EQ(answers.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].command + " " + cases[i].args.dump());
      // For an expected failure only ok false is checked; otherwise the whole answer must match.
      if (cases[i].expected.is_object()) {
        EXPECT_EQ(answers[i]["ok"], false) << answers[i].dump();
      } else {
        EXPECT_EQ(answers[i], json({{"ok", true}, {"value", cases[i].expected}}));
      }
    }
    EXPECT_EQ(answers.back()["value"], "a/b");  // through corvane.path.join
  }
  {
    SCOPED_TRACE("images");
    const json image = report("image");
    // 3x2 pixels times 4 RGBA bytes gives the 24 values below, and the wrongLength call with 5
    // bytes is refused with that count.
    EXPECT_EQ(image["made"]["size"], json({{"width", 3}, {"height", 2}}));
    EXPECT_EQ(image["made"]["rgba"], json({255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2,
                                           3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The two pixels of write_png, four RGBA bytes each, read both from the file path and from its
    // bytes.
    const json two = {10, 20, 30, 255, 255, 0, 0, 128};
    EXPECT_EQ(image["file"]["size"], json({{"width", 2}, {"height", 1}}));
    EXPECT_EQ(image["file"]["rgba"], two);
    EXPECT_EQ(image["bytes"]["rgba"], two);
    EXPECT_EQ(image["wrongLength"]["ok"], false);
    EXPECT_NE(image["wrongLength"]["error"].get<std::string>().find("needs 24 RGBA bytes, not 5"),
              std::string::npos);
    EXPECT_EQ(image["notAnImage"]["ok"], false);
    // Closing the image resource works once; using it or closing it again afterwards must fail.
    EXPECT_EQ(image["closed"]["ok"], true);
    EXPECT_EQ(image["afterClose"]["ok"], false);
    EXPECT_EQ(image["closedTwice"]["ok"], false);
  }
  {
    SCOPED_TRACE("menus");
    const json menu = report("menu");
    const json& built = menu["built"];
    ASSERT_EQ(built.size(), 5U) << built.dump();
    EXPECT_EQ(built[0]["id"], "open");
    EXPECT_EQ(built[0]["text"], "Open");
    EXPECT_EQ(built[0]["accelerator"], "CmdOrCtrl+O");
    EXPECT_EQ(built[1]["kind"], "Check");
    EXPECT_EQ(built[1]["checked"], true);
    EXPECT_EQ(built[2]["item"], "Separator");
    EXPECT_EQ(built[3]["enabled"], false);
    EXPECT_EQ(built[4]["item"], "Quit");
    EXPECT_EQ(menu["changed"], json({{"wrap", false}, {"later", true}, {"open", "Open..."}}));
    EXPECT_EQ(menu["get"]["id"], "wrap");
    EXPECT_EQ(menu["top"], json({"Project", "Assistance"}));
    EXPECT_EQ(menu["removed"]["id"], "later");
    // Five items were built and one was removed, leaving four.
    EXPECT_EQ(menu["afterRemove"].size(), 4U);
    EXPECT_EQ(menu["checkOnPlain"]["ok"], false);
    EXPECT_EQ(menu["selfNesting"]["ok"], false);
    EXPECT_EQ(menu["installed"]["ok"], true);
    // The page's menu bar, as the user sees it.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(screenshot("/tmp/core-groups-menu.png"));
    const std::string bar = run_command({"xdotool", "search", "--name", "Corvane"}).output;
    EXPECT_FALSE(bar.empty());
  }
  {
    SCOPED_TRACE("events");
    const json events = report("event");
    // Both emitted payloads arrive, in the order they were emitted.
    EXPECT_EQ(events["got"], json({{{"n", 1}}, {{"n", 2}}}));
    EXPECT_EQ(events["badName"]["ok"], false);
  }
  {
    SCOPED_TRACE("mocks, tray, channels and argument errors");
    const json other = report("other");
    EXPECT_EQ(other["mocked"]["mocked"], "plugin:window|title");
    EXPECT_EQ(other["restored"], "Corvane");
    // The tray group answers that its plugin is missing, and channel 12345 is unknown.
    EXPECT_EQ(other["tray"], json({{"ok", false}, {"error", "plugin tray not found"}}));
    EXPECT_EQ(other["unknownChannel"]["error"], "channel 12345 not found");
    const json& errors = other["errors"];
    // rfind at position 0 tests only for a prefix; a missing error key gives an empty string,
    // which fails the check.
    const auto starts = [&](const char* key, const std::string& prefix) {
      const std::string error = errors[key].value("error", "");
      EXPECT_EQ(error.rfind(prefix, 0), 0U) << key << ": " << error;
    };
    starts("join", "invalid args `paths` for command `join`: invalid type: string \"a\"");
    starts("width", "invalid args `width` for command `new`: invalid value: integer `-1`");
    starts("kind", "invalid args `kind` for command `new`: invalid type: integer `5`");
    starts("rid", "invalid args `rid` for command `close`: invalid type: string \"1\"");
    starts("unknownRid", "resource id 999999 ");
    starts("label", "window not found: elsewhere");
    starts("notFound", "Command plugin:window|set_title not allowed by ACL");
  }
  // The last report, for a menu that was closed, must be a failure.
  const json closed = report("menu-closed");
  EXPECT_EQ(closed["ok"], false) << closed.dump();

  // Closing the window must end the shell cleanly with status 0.
  ASSERT_TRUE(request_close(*window_id));
  const std::optional<Exit> exit = shell->wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
}

// Every command the local origin is granted, as "plugin:<group>|<command>".
std::vector<std::string> local_commands() {
  // Each group's commands become names such as plugin:path|join; the same list is what the service
  // page is made to call.
  const std::pair<const char*, std::vector<const char*>> groups[] = {
      {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
               "supports_multiple_windows", "version", "platform_version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items",
                "new", "popup", "prepend", "remove", "remove_at", "set_accelerator",
                "set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_window_menu",
                "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                "set_text", "text"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                "resolve_directory"}},
      {"resources", {"close"}},
      {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
                "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position",
                   "webview_size"}},
      {"window", {"activity_name", "available_monitors", "current_monitor", "cursor_position",
                  "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize",
                  "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
                  "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
                  "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
                  "outer_position", "outer_size", "primary_monitor", "scale_factor",
                  "scene_identifier", "theme", "title"}},
  };
  std::vector<std::string> names;
  for (const auto& [group, commands] : groups) {
    for (const char* command : commands) names.push_back("plugin:" + std::string(group) + "|" + command);
  }
  return names;
}

TEST(CoreGroupsForTheServicePage, EveryCoreCommandAndSectionIsRefused) {
  TestService service;
  service.route("/", "core/refusals.html");
  // Serves the names of local_commands as a JSON array for the page to call.
  service.route("/core/names", [](const RecordedRequest&) {
    Response response;
    response.content_type = "application/json";
    response.body = json(local_commands()).dump();
    return response;
  });
  TempHome home;
  ShellProcess shell(home);
  const std::optional<Report> answers = service.wait_for_report("answers", 60s);
  ASSERT_TRUE(answers) << shell.standard_error();
  const json& by_name = answers->body["answers"];
  // 112 - 20 is 92, the number of names local_commands builds, so the page may answer no name
  // outside that list.
  ASSERT_EQ(by_name.size(), 112U - 20U);
  for (const std::string& name : local_commands()) {
    EXPECT_EQ(by_name[name], "Command " + name + " not allowed by ACL");
  }
  // Each section of the page's API is refused at the command it calls.
  const json& sections = answers->body["sections"];
  EXPECT_EQ(sections["window"], "Command plugin:window|title not allowed by ACL");
  EXPECT_EQ(sections["path"], "Command plugin:path|join not allowed by ACL");
  EXPECT_EQ(sections["event"], "Command plugin:event|listen not allowed by ACL");
  EXPECT_EQ(sections["image"], "Command plugin:image|new not allowed by ACL");
  EXPECT_EQ(sections["menu"], "Command plugin:menu|new not allowed by ACL");
  EXPECT_EQ(sections["app"], "Command plugin:app|name not allowed by ACL");
  EXPECT_EQ(sections["webview"], "Command plugin:webview|webview_size not allowed by ACL");
  EXPECT_EQ(sections["tray"], "Command plugin:tray|new not allowed by ACL");

  // The shell must still close normally after all the refusals.
  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);
  ASSERT_TRUE(request_close(*window));
  ASSERT_TRUE(shell.wait_exit());
}

}  // namespace
}  // namespace corvane::e2e
