// Downloads the web view starts by itself (a link with a download attribute,
// an attachment response, blob: and data: links): saved into the download
// folder under a free name, never half-written under it, and announced by a
// desktop notification; one cut off by the service leaves nothing.

#include <glib.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include "harness/files.h"
#include "harness/harness.h"
#include "harness/notification_recorder.h"
#include "harness/shell_test.h"

namespace corvane::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string every_byte_value() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

json byte_array(const std::string& bytes) {
  json numbers = json::array();
  for (unsigned char c : bytes) numbers.push_back(c);
  return numbers;
}

std::string base64(const std::string& bytes) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string text = encoded;
  g_free(encoded);
  return text;
}

// The service page and its files; the page takes its steps from `next`.
class DownloadsTest : public ShellTest {
 protected:
  DownloadsTest() {
    service_.route("/", "downloads/index.html");
    service_.route("/downloads/next", [this](const RecordedRequest&) {
      std::lock_guard lock(mutex_);
      json step = nullptr;
      if (!steps_.empty()) {
        step = steps_.front();
        steps_.pop_front();
      }
      return Response{200, "application/json", step.dump(), {}};
    });
    service_.route("/files/plain.bin", [](const RecordedRequest&) {
      return Response{200, "application/octet-stream", every_byte_value(), {}};
    });
    service_.route("/files/attachment", [](const RecordedRequest&) {
      return Response{200, "text/plain", "attached text\n",
                      {{"Content-Disposition", "attachment; filename=\"report.txt\""}}};
    });
    service_.route("/files/cut", [](const RecordedRequest&) {
      return Response{200, "application/octet-stream", std::string(4 << 20, 'c'),
                      {{"Content-Disposition", "attachment; filename=\"cut.bin\""}}};
    });
    service_.cut_off("/files/cut", 64 << 10);
  }

  void remember(const fs::path& folder) const {
    const fs::path file = home_.config() / "app.corvane.shell" / "download_dir.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << folder.native();
  }

  // Has the page take `step`, and waits until it has.
  void take(json step) {
    service_.clear();
    {
      std::lock_guard lock(mutex_);
      steps_.push_back(std::move(step));
    }
    const std::optional<Report> acted = wait("acted");
    ASSERT_TRUE(acted.has_value()) << "the page took no step";
    // The window stays on the service page.
    EXPECT_EQ(acted->body["location"], TestService::https_origin() + "/");
  }

  // Takes `step` and waits for its notification, the `count`th.
  RecordedNotification download(json step, std::size_t count) {
    take(std::move(step));
    const std::vector<RecordedNotification> seen = notifications_.wait_for(count, 30s);
    if (seen.size() < count) {
      ADD_FAILURE() << "no notification for download " << count;
      return {};
    }
    EXPECT_EQ(seen.size(), count) << "one notification per download";
    return seen.back();
  }

  NotificationRecorder notifications_;
  std::mutex mutex_;
  std::deque<json> steps_;
};

TEST_F(DownloadsTest, EveryKindLandsInTheRememberedFolderUnderAFreeName) {
  const fs::path chosen = home_.root() / "chosen";
  fs::create_directories(chosen);
  remember(chosen);
  start_shell();

  struct Case {
    json step;
    std::string name;
    std::string bytes;
  };
  const std::string blob_bytes = std::string("blob\0\xff\x80 bytes", 12);
  const std::string data_bytes = std::string("data\0\x01\xfe url", 12);
  const Case cases[] = {
      {{{"kind", "link"}, {"href", "/files/plain.bin"}, {"download", "named.bin"}}, "named.bin",
       every_byte_value()},
      {{{"kind", "link"}, {"href", "/files/attachment"}}, "report.txt", "attached text\n"},
      {{{"kind", "blob"}, {"bytes", byte_array(blob_bytes)}, {"download", "blob.bin"}},
       "blob.bin", blob_bytes},
      {{{"kind", "data"}, {"base64", base64(data_bytes)}, {"download", "data.bin"}}, "data.bin",
       data_bytes},
      // The same name again gets the next number.
      {{{"kind", "link"}, {"href", "/files/attachment"}}, "report (1).txt", "attached text\n"},
  };
  std::set<std::string> expected;
  std::size_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordedNotification notice = download(c.step, ++count);
    EXPECT_EQ(notice.app_name, "Corvane");
    EXPECT_EQ(notice.summary, c.name);
    EXPECT_EQ(notice.body, chosen.native());
    EXPECT_EQ(read_file(chosen / c.name), c.bytes);
    expected.insert(c.name);
    EXPECT_EQ(folder_entries(chosen), expected) << "exactly one file, no temporary one";
  }

  // Cut off by the service: nothing stays, not even a temporary file.
  const RecordedNotification failure =
      download({{"kind", "link"}, {"href", "/files/cut"}}, ++count);
  EXPECT_EQ(failure.app_name, "Corvane");
  EXPECT_EQ(failure.summary, "cut.bin");
  EXPECT_TRUE(failure.body.starts_with("Preuzimanje nije uspelo: ")) << failure.body;
  EXPECT_EQ(folder_entries(chosen), expected);

  // Nothing went to the home folder or its Downloads folder.
  EXPECT_EQ(folder_entries(downloads()), std::set<std::string>{});
  EXPECT_EQ(folder_entries(home_.home()), std::set<std::string>{"Downloads"});
  EXPECT_TRUE(shell_->running());
}

TEST_F(DownloadsTest, WithoutARememberedFolderTheDownloadsFolderIsUsed) {
  fs::remove(downloads());
  start_shell();
  const json named_link = {{"kind", "link"}, {"href", "/files/plain.bin"}, {"download", "named.bin"}};

  // Missing, it is not created, and nothing goes elsewhere instead.
  const RecordedNotification refused = download(named_link, 1);
  EXPECT_EQ(refused.summary, "named.bin");
  EXPECT_EQ(refused.body, "Preuzimanje nije uspelo: Pisanje nije uspelo: No such file or directory");
  EXPECT_EQ(folder_entries(home_.home()), std::set<std::string>{});

  fs::create_directories(downloads());
  const RecordedNotification notice = download(named_link, 2);
  EXPECT_EQ(notice.summary, "named.bin");
  EXPECT_EQ(notice.body, downloads().native());
  EXPECT_EQ(read_file(downloads() / "named.bin"), every_byte_value());
  EXPECT_EQ(folder_entries(downloads()), std::set<std::string>{"named.bin"});
  EXPECT_EQ(folder_entries(home_.home()), std::set<std::string>{"Downloads"});
}

// The desktop names its Downloads folder in user-dirs.dirs.
TEST_F(DownloadsTest, TheDesktopsDownloadsFolderIsUsed) {
  const fs::path named = home_.home() / "Preuzimanja";
  fs::create_directories(named);
  fs::create_directories(home_.config());
  std::ofstream(home_.config() / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Preuzimanja\"\n";
  start_shell();

  const RecordedNotification notice =
      download({{"kind", "link"}, {"href", "/files/attachment"}}, 1);
  EXPECT_EQ(notice.summary, "report.txt");
  EXPECT_EQ(notice.body, named.native());
  EXPECT_EQ(read_file(named / "report.txt"), "attached text\n");
  EXPECT_EQ(folder_entries(downloads()), std::set<std::string>{});
}

}  // namespace
}  // namespace corvane::e2e
