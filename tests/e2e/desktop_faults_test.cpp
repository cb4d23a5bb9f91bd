// Faults of the desktop around the shell, each survived with the reply the
// page expects and nothing lost: a download folder that is full, read-only
// or gone; the configuration folder's place taken by a file; no HOME; no
// session bus address; a burst of deep links. (A session bus address that
// leads nowhere: no_session_bus_test.cpp; no program for web addresses:
// signin_test.cpp.)

#include <gio/gio.h>
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kAppId = "app.corvane.shell";

// Queues page command calls for pages/faults/calls.html and waits for their answers.
class CallDriver {
 public:
  explicit CallDriver(TestService& service) : service_(service), queue_(std::make_shared<Queue>()) {
    service.route("/", "faults/calls.html");
    service.route("/faults/next", [queue = queue_](const RecordedRequest&) {
      std::lock_guard lock(queue->mutex);
      if (queue->calls.empty()) return Response{204, "text/plain", "", {}};
      json call = std::move(queue->calls.front());
      queue->calls.pop_front();
      return Response{200, "application/json", call.dump(), {}};
    });
  }

  // The answer, {ok, value} or {ok: false, error}; null when none came.
  json call(const std::string& command, json args = json::object()) {
    const int id = ++last_id_;
    {
      std::lock_guard lock(queue_->mutex);
      queue_->calls.push_back({{"id", id}, {"command", command}, {"args", std::move(args)}});
    }
    const std::optional<Report> answer = service_.wait_for_report("call-" + std::to_string(id));
    return answer ? answer->body : json();
  }

 private:
  struct Queue {
    std::mutex mutex;
    std::deque<json> calls;
  };
  TestService& service_;
  std::shared_ptr<Queue> queue_;
  int last_id_ = 0;
};

json bytes_of_size(std::size_t size) { return json(std::vector<int>(size, 7)); }

json ok(const json& value) { return {{"ok", true}, {"value", value}}; }

std::optional<std::string> read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void remember_folder(const TempHome& home, const fs::path& folder) {
  fs::create_directories(home.config() / kAppId);
  std::ofstream(home.config() / kAppId / "download_dir.txt") << folder.string();
}

// A small tmpfs mounted for the test's life; needs the right to mount.
class SmallFileSystem {
 public:
  SmallFileSystem(const fs::path& where, const std::string& options) : where_(where) {
    fs::create_directories(where);
    mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path where_;
  bool mounted_ = false;
};

class DesktopFaults : public testing::Test {
 protected:
  void start(ShellOptions options = {}) {
    shell_ = std::make_unique<ShellProcess>(home_, std::move(options));
    ASSERT_TRUE(service_.wait_for_report("loaded")) << shell_->standard_error();
  }
  void TearDown() override {
    if (shell_) {
      EXPECT_TRUE(shell_->running()) << shell_->standard_error();
    }
  }

  TestService service_;
  CallDriver driver_{service_};
  TempHome home_;
  std::unique_ptr<ShellProcess> shell_;
};

TEST_F(DesktopFaults, AFullDownloadFolderRefusesTheSaveAndLeavesNoPartOfIt) {
  const fs::path folder = home_.root() / "small";
  SmallFileSystem small(folder, "size=64k");
  if (!small.mounted()) GTEST_SKIP() << "no right to mount a tmpfs here";
  remember_folder(home_, folder);
  start();

  const json refused = driver_.call("save_download", {{"filename", "big.bin"}, {"bytes", bytes_of_size(200000)}});
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(refused["error"].get<std::string>().rfind("Pisanje nije uspelo: ", 0), 0u) << refused;
  EXPECT_TRUE(fs::is_empty(folder));

  // Room for a small file is still there, and the folder is still the remembered one.
  const json saved = driver_.call("save_download", {{"filename", "small.bin"}, {"bytes", bytes_of_size(1000)}});
  EXPECT_EQ(saved, ok((folder / "small.bin").string()));
  EXPECT_EQ(read_file(folder / "small.bin"), std::string(1000, '\x07'));
  EXPECT_EQ(driver_.call("get_download_dir"), ok(folder.string()));
}

TEST_F(DesktopFaults, AReadOnlyDownloadFolderRefusesTheSaveAndKeepsThePreference) {
  const fs::path folder = home_.root() / "read-only";
  // A read-only mount: permission bits alone would not stop a privileged test run.
  SmallFileSystem read_only(folder, "size=64k,mode=0755");
  if (!read_only.mounted()) GTEST_SKIP() << "no right to mount a tmpfs here";
  ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  remember_folder(home_, folder);
  start();

  const json refused = driver_.call("save_download", {{"filename", "a.bin"}, {"bytes", {1, 2, 3}}});
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(refused["error"].get<std::string>().rfind("Pisanje nije uspelo: ", 0), 0u) << refused;
  EXPECT_EQ(driver_.call("get_download_dir"), ok(folder.string()));
  EXPECT_EQ(read_file(home_.config() / kAppId / "download_dir.txt"), folder.string());
}

TEST_F(DesktopFaults, ADownloadFolderDeletedBetweenCallsFallsBackToDownloads) {
  const fs::path folder = home_.root() / "chosen";
  fs::create_directories(folder);
  remember_folder(home_, folder);
  fs::create_directories(home_.home() / "Downloads");
  start();
  EXPECT_EQ(driver_.call("save_download", {{"filename", "one.bin"}, {"bytes", {1}}}),
            ok((folder / "one.bin").string()));

  fs::remove_all(folder);
  EXPECT_EQ(driver_.call("get_download_dir"), ok(nullptr));
  const json saved = driver_.call("save_download", {{"filename", "two.bin"}, {"bytes", {2}}});
  EXPECT_EQ(saved, ok((home_.home() / "Downloads" / "two.bin").string()));
  EXPECT_EQ(read_file(home_.home() / "Downloads" / "two.bin"), std::string("\x02"));
}

TEST_F(DesktopFaults, AFileInTheConfigurationFoldersPlaceReadsAsNoPreference) {
  fs::create_directories(home_.config());
  std::ofstream(home_.config() / kAppId) << "not a folder";
  fs::create_directories(home_.home() / "Downloads");
  start();

  EXPECT_EQ(driver_.call("get_download_dir"), ok(nullptr));
  EXPECT_EQ(driver_.call("reset_download_dir"), ok(nullptr));
  EXPECT_EQ(driver_.call("save_download", {{"filename", "a.bin"}, {"bytes", {1}}}),
            ok((home_.home() / "Downloads" / "a.bin").string()));
  EXPECT_EQ(read_file(home_.config() / kAppId), "not a folder");
}

// Starts that lack part of the desktop: the service page loads and its calls
// are answered all the same.
struct MissingPart {
  const char* name;
  std::function<void(ShellOptions&)> take_away;
};

class MissingDesktopPart : public DesktopFaults, public testing::WithParamInterface<MissingPart> {};

TEST_P(MissingDesktopPart, TheServicePageLoadsAndIsAnswered) {
  ShellOptions options;
  GetParam().take_away(options);
  start(options);
  const json folder = driver_.call("get_download_dir");
  EXPECT_EQ(folder, ok(nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, MissingDesktopPart,
    testing::Values(
        MissingPart{"NoHome", [](ShellOptions& o) { o.unset_environment = {"HOME"}; }},
        MissingPart{"NoSessionBusAddress",
                    [](ShellOptions& o) { o.unset_environment = {"DBUS_SESSION_BUS_ADDRESS"}; }},
        MissingPart{"NoXdgFolders",
                    [](ShellOptions& o) {
                      o.unset_environment = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
                      o.environment["HOME"] = "/nonexistent/home";
                    }}),
    [](const testing::TestParamInfo<MissingPart>& param) { return std::string(param.param.name); });

// A thousand links handed over in a burst, as the system does for repeated
// launches: each is its own delivery, and the window ends on the last.
TEST_F(DesktopFaults, ABurstOfDeepLinksEndsOnTheLast) {
  service_.route("/desktop-auth-return", "faults/returned.html");
  start();
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  ASSERT_NE(bus, nullptr) << error->message;
  constexpr int kLinks = 1000;
  // What a second launch does: the application's Open method, one link each.
  // The first and the last wait for the shell's answer, the rest do not.
  for (int i = 1; i <= kLinks; ++i) {
    const std::string link = "corvane://auth?i=" + std::to_string(i);
    const char* uris[] = {link.c_str(), nullptr};
    GVariant* arguments = g_variant_new("(^as@a{sv})", uris,
                                        g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
    if (i == 1 || i == kLinks) {
      GVariant* reply = g_dbus_connection_call_sync(
          bus, kAppId.c_str(), "/app/corvane/shell", "org.freedesktop.Application", "Open",
          arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &error);
      ASSERT_NE(reply, nullptr) << i << ": " << error->message;
      g_variant_unref(reply);
    } else {
      g_dbus_connection_call(bus, kAppId.c_str(), "/app/corvane/shell",
                             "org.freedesktop.Application", "Open", arguments, nullptr,
                             G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }
  }

  const std::string last = "/desktop-auth-return?i=" + std::to_string(kLinks);
  ASSERT_TRUE(service_.wait_for_request([&](const RecordedRequest& r) { return r.path == last; }, 60s))
      << shell_->standard_error();
  // Once the burst is over the window stays on the last link's page.
  std::this_thread::sleep_for(3s);
  std::optional<std::string> final_search;
  for (const RecordedRequest& request : service_.requests()) {
    if (request.path.rfind("/report/returned", 0) == 0) {
      final_search = json::parse(request.body)["search"].get<std::string>();
    }
  }
  EXPECT_EQ(final_search, "?i=" + std::to_string(kLinks));
  g_object_unref(bus);
}

}  // namespace
}  // namespace corvane::e2e
