/*
 * Tests WebDownload, which gives a web engine a path to write a transfer into. When told the
 * transfer finished or failed, it moves the file to its final name or removes it, and reports
 * through a notifier. Each test drives the same order: destination() with the suggested name, the
 * engine writing to the returned path, an optional failed(reason, cancelled), then finished() or
 * destruction. WebDownloadServices bundles the user folders, the app id and a RecordingNotifier
 * that keeps each posted notification for inspection. remember() steers the target folder as the
 * save tests do.
 */
#include "downloads/web_download.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "test_support.h"

namespace corvane::downloads {
namespace {

namespace fs = std::filesystem;
using testing::fake_environment;
using testing::ScratchFolder;

// Also names the folder under .config where remember() writes the remembered-folder file.
constexpr const char* kAppId = "app.test.shell";

// Stands in for the engine writing a transfer into the file it was given.
void engine_writes(const std::string& path, const std::string& content) {
  testing::write_text(path, content);
}

// Keeps notifications in the order they were posted, so tests can index them.
class RecordingNotifier : public Notifier {
 public:
  void post(DesktopNotification notification) override { posted.push_back(std::move(notification)); }
  std::vector<DesktopNotification> posted;
};

class WebDownloadTest : public ::testing::Test {
 protected:
  // Downloads must exist, because a missing one is reported and never created.
  WebDownloadTest() { fs::create_directory(downloads()); }

  fs::path downloads() const { return scratch_ / "Downloads"; }
  void remember(const fs::path& folder) const {
    const fs::path file = scratch_ / ".config" / kAppId / "download_dir.txt";
    fs::create_directories(file.parent_path());
    testing::write_text(file, folder.native());
  }
  // One transfer from the engine's first question to its end.
  void transfer(std::string_view suggested, const std::string& content) {
    // A separate WebDownload for each transfer, with no failure, so the file is kept and one
    // notification is posted. An ASSERT failure returns early from this helper only.
    WebDownload download(services_);
    const std::optional<std::string> path = download.destination(suggested);
    ASSERT_TRUE(path.has_value());
    engine_writes(*path, content);
    download.finished();
  }

  ScratchFolder scratch_;
  // Members are built in declaration order, so scratch_ exists before HOME is taken from it, and
  // folders_ and notifier_ exist before services_.
  UserFolders folders_{fake_environment({{"HOME", scratch_.path().native()}})};
  RecordingNotifier notifier_;
  WebDownloadServices services_{folders_, kAppId, notifier_};
};

// The suggested name is cleaned as in save_download, so "a/b:c?.txt" becomes "abc.txt". The final
// name appears only after finished(), and the listing shows that the hidden file is gone. The
// title is the final name, the body is the folder, and there is no sound.
TEST_F(WebDownloadTest, LandsInDownloadsUnderTheCleanedNameAndTellsNameAndFolder) {
  WebDownload download(services_);
  const std::optional<std::string> path = download.destination("a/b:c?.txt");
  ASSERT_TRUE(path.has_value());
  // Written under a hidden name in the same folder, never under the final one.
  EXPECT_EQ(fs::path(*path).parent_path(), downloads());
  EXPECT_EQ(fs::path(*path).filename().native().front(), '.');
  engine_writes(*path, "bytes");
  EXPECT_FALSE(fs::exists(downloads() / "abc.txt"));
  download.finished();

  EXPECT_EQ(testing::read_text(downloads() / "abc.txt"), "bytes");
  EXPECT_EQ(testing::entries(downloads()), std::vector<std::string>{"abc.txt"});
  ASSERT_EQ(notifier_.posted.size(), 1u);
  EXPECT_EQ(notifier_.posted[0].title, "abc.txt");
  EXPECT_EQ(notifier_.posted[0].body, downloads().native());
  EXPECT_FALSE(notifier_.posted[0].sound.has_value());
}

// The empty suggested name becomes "download", and the second report is numbered. Each
// notification body is the remembered folder rather than Downloads.
TEST_F(WebDownloadTest, RememberedFolderWinsAndTakenNamesAreNumbered) {
  fs::create_directory(scratch_ / "chosen");
  remember(scratch_ / "chosen");
  transfer("report.pdf", "one");
  transfer("report.pdf", "two");
  transfer("", "three");
  EXPECT_EQ(testing::entries(scratch_ / "chosen"),
            (std::vector<std::string>{"download", "report (1).pdf", "report.pdf"}));
  EXPECT_EQ(testing::read_text(scratch_ / "chosen" / "report (1).pdf"), "two");
  EXPECT_TRUE(testing::entries(downloads()).empty());
  ASSERT_EQ(notifier_.posted.size(), 3u);
  EXPECT_EQ(notifier_.posted[1].title, "report (1).pdf");
  EXPECT_EQ(notifier_.posted[1].body, (scratch_ / "chosen").native());
}

// The remembered folder may be relative to the shell's working folder; the
// engine, writing from a process of its own, gets an absolute path.
TEST_F(WebDownloadTest, EngineGetsAnAbsolutePathForARelativeFolder) {
  fs::create_directory(scratch_ / "chosen");
  remember("chosen");
  const fs::path working = fs::current_path();
  // The relative folder "chosen" is resolved against the working folder at the moment of
  // destination(). The working folder is restored before any assertion, so a failing check does
  // not leave it changed.
  fs::current_path(scratch_.path());
  WebDownload download(services_);
  const std::optional<std::string> path = download.destination("r.txt");
  fs::current_path(working);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(fs::path(*path).parent_path(), scratch_ / "chosen");
  // destination() has already created the hidden file in the folder, before the engine writes
  // anything.
  EXPECT_EQ(testing::entries(scratch_ / "chosen").size(), 1u);
}

// A file that appears under the name while the transfer runs is kept.
TEST_F(WebDownloadTest, NameTakenDuringTheTransferIsNeverOverwritten) {
  // The final name is picked at finished(), not at destination(), so notes.txt written meanwhile
  // pushes the download to "notes (1).txt".
  WebDownload download(services_);
  const std::optional<std::string> path = download.destination("notes.txt");
  ASSERT_TRUE(path.has_value());
  engine_writes(*path, "downloaded");
  testing::write_text(downloads() / "notes.txt", "written meanwhile");
  download.finished();
  EXPECT_EQ(testing::read_text(downloads() / "notes.txt"), "written meanwhile");
  EXPECT_EQ(testing::read_text(downloads() / "notes (1).txt"), "downloaded");
  ASSERT_EQ(notifier_.posted.size(), 1u);
  EXPECT_EQ(notifier_.posted[0].title, "notes (1).txt");
}

// failed() then finished() twice: the partial file is removed, a single notification is posted,
// and it carries the engine's reason behind the fixed prefix. The second finished() adds nothing.
TEST_F(WebDownloadTest, FailedTransferLeavesNothingAndTellsTheReason) {
  WebDownload download(services_);
  const std::optional<std::string> path = download.destination("big.iso");
  ASSERT_TRUE(path.has_value());
  engine_writes(*path, "half of it");
  download.failed("Connection terminated unexpectedly", false);
  download.finished();
  download.finished();
  EXPECT_TRUE(testing::entries(downloads()).empty());
  ASSERT_EQ(notifier_.posted.size(), 1u);
  EXPECT_EQ(notifier_.posted[0].title, "big.iso");
  EXPECT_EQ(notifier_.posted[0].body,
            "Preuzimanje nije uspelo: Connection terminated unexpectedly");
}

// A cancelled transfer is silent. A WebDownload destroyed without finished() removes its partial
// file and posts nothing either.
TEST_F(WebDownloadTest, CancelledOrAbandonedTransfersLeaveNothingAndTellNothing) {
  {
    WebDownload cancelled(services_);
    const std::optional<std::string> path = cancelled.destination("a.bin");
    ASSERT_TRUE(path.has_value());
    engine_writes(*path, "part");
    cancelled.failed("Operation was cancelled", true);
    cancelled.finished();
  }
  {
    WebDownload abandoned(services_);
    const std::optional<std::string> path = abandoned.destination("b.bin");
    ASSERT_TRUE(path.has_value());
    engine_writes(*path, "part");
  }
  EXPECT_TRUE(testing::entries(downloads()).empty());
  EXPECT_TRUE(notifier_.posted.empty());
}

TEST_F(WebDownloadTest, NoFolderToWriteIntoIsToldAfterTheCancel) {
  UserFolders homeless{fake_environment({})};
  WebDownloadServices services{homeless, kAppId, notifier_};
  WebDownload download(services);
  // With no folder, destination() gives nothing, and the engine then cancels. The folder error was
  // kept, and it is posted after the cancel and finish under the suggested name, where a plain
  // cancel would be silent.
  EXPECT_FALSE(download.destination("a.txt").has_value());
  // What the engine reports for the cancel that follows.
  download.failed("Operation was cancelled", true);
  download.finished();
  ASSERT_EQ(notifier_.posted.size(), 1u);
  EXPECT_EQ(notifier_.posted[0].title, "a.txt");
  EXPECT_EQ(notifier_.posted[0].body,
            "Preuzimanje nije uspelo: Ne mogu da nađem Downloads folder: unknown path");

  // A Downloads folder that does not exist is not created.
  fs::remove(downloads());
  // Downloads was just removed. destination() fails, finished() alone posts the write error, and
  // the folder stays missing.
  WebDownload missing(services_);
  EXPECT_FALSE(missing.destination("b.txt").has_value());
  missing.finished();
  EXPECT_FALSE(fs::exists(downloads()));
  ASSERT_EQ(notifier_.posted.size(), 2u);
  EXPECT_EQ(notifier_.posted[1].body,
            "Preuzimanje nije uspelo: Pisanje nije uspelo: No such file or directory");
}

}  // namespace
}  // namespace corvane::downloads
