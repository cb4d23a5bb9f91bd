/*
 * Tests save_download, which writes the given bytes into a target folder under a cleaned, unused
 * file name and answers with the full path as text or with an error text. The fixture builds a
 * scratch home holding a Downloads folder, a UserFolders read from a fake environment whose HOME
 * is that scratch folder, and a picker that answers with no folder. save() bundles these into a
 * DownloadContext on each call. remember() writes the file under .config/<app id> that these tests
 * use as the remembered folder, and must run before save() to steer where the file lands.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "downloads/download_commands.h"
#include "test_support.h"

namespace corvane::downloads {
namespace {

namespace fs = std::filesystem;
using testing::fake_environment;
using testing::FakePicker;
using testing::ScratchFolder;

// Used both in the DownloadContext and as the folder name under .config where remember() writes,
// so the two stay the same.
constexpr const char* kAppId = "app.test.shell";

// Copies the characters of text byte for byte, with no encoding conversion.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

class SaveDownload : public ::testing::Test {
 protected:
  // Downloads must exist before each test, because a missing one is reported as a write failure
  // and is never created.
  SaveDownload() { fs::create_directory(downloads()); }

  fs::path downloads() const { return scratch_ / "Downloads"; }
  DownloadContext context() const { return DownloadContext{folders_, picker_, kAppId}; }
  // Tests often pass the expected file name as the content, so reading a file back shows which
  // save wrote it.
  Result<std::string> save(std::string_view filename, std::string_view content = "data") const {
    const auto bytes = bytes_of(content);
    return save_download(context(), filename, bytes);
  }
  // Writes the folder's text exactly as given, with no newline, so a trailing separator survives
  // into the file.
  void remember(const fs::path& folder) const {
    const fs::path file = scratch_ / ".config" / kAppId / "download_dir.txt";
    fs::create_directories(file.parent_path());
    testing::write_text(file, folder.native());
  }

  ScratchFolder scratch_;
  // Declared after scratch_, and members are built in declaration order, so the scratch path
  // already exists when HOME is set from it.
  UserFolders folders_{fake_environment({{"HOME", scratch_.path().native()}})};
  // mutable because context() is const yet hands out the picker, whose calls counter changes when
  // it is asked. It answers with no folder, and the first test checks that it is never asked.
  mutable FakePicker picker_{std::nullopt};
};

TEST_F(SaveDownload, WritesIntoDownloadsAndAnswersWithTheFullPath) {
  const Result<std::string> saved = save("a.txt", "hi");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(*saved, (downloads() / "a.txt").native());
  EXPECT_EQ(testing::read_text(downloads() / "a.txt"), "hi");
  EXPECT_EQ(picker_.calls, 0);
}

// The folder is shared by all cases, so the "download" series keeps counting across them.
// Separators and characters such as : ? * " < > | are dropped. A name left empty, made only of
// blanks, or equal to "." or ".." becomes "download". Spaces at either end are kept. A number goes
// before the last extension, and ".env" counts as having none.
TEST_F(SaveDownload, NamesAsSaved) {
  struct Case {
    std::string filename;
    std::vector<std::string> saved_as;  // one save each, in order
  };
  // Example: "../../escape.txt" loses its four slashes and becomes "....escape.txt", which stays
  // inside Downloads. " report.pdf" saved twice gives " report.pdf", then " report (1).pdf".
  const Case cases[] = {
      {"a/b:c?.txt", {"abc.txt"}},
      {"/\\:*?\"<>|", {"download", "download (1)", "download (2)"}},
      {" \t ", {"download (3)"}},
      {" report.pdf", {" report.pdf", " report (1).pdf"}},
      {".", {"download (4)"}},
      {"..", {"download (5)"}},
      {"../../escape.txt", {"....escape.txt"}},
      {"report.pdf ", {"report.pdf ", "report (1).pdf "}},
      {".env", {".env", ".env (1)"}},
  };
  // Each name is saved in turn with its own expected name as content, so an overwritten earlier
  // file would fail its read-back.
  for (const auto& c : cases) {
    for (const auto& expected : c.saved_as) {
      const Result<std::string> saved = save(c.filename, expected);
      ASSERT_TRUE(saved.ok()) << c.filename << ": " << saved.error();
      EXPECT_EQ(*saved, (downloads() / expected).native()) << "filename: [" << c.filename << "]";
      EXPECT_EQ(testing::read_text(downloads() / expected), expected);
    }
  }
  // Nothing was written outside the Downloads folder.
  EXPECT_EQ(testing::entries(scratch_.path()), std::vector<std::string>{"Downloads"});
}

// After report.pdf, (1) and (2) exist and (1) is removed, the next save takes the lowest free
// number (1), not (3), and leaves the others untouched.
TEST_F(SaveDownload, NumberedSeriesReusesAFreedNumber) {
  for (const char* expected : {"report.pdf", "report (1).pdf", "report (2).pdf"}) {
    EXPECT_EQ(save("report.pdf", expected).value(), (downloads() / expected).native());
  }
  fs::remove(downloads() / "report (1).pdf");
  EXPECT_EQ(save("report.pdf", "again").value(), (downloads() / "report (1).pdf").native());
  EXPECT_EQ(testing::read_text(downloads() / "report.pdf"), "report.pdf");
  EXPECT_EQ(testing::read_text(downloads() / "report (1).pdf"), "again");
  EXPECT_EQ(testing::read_text(downloads() / "report (2).pdf"), "report (2).pdf");
}

// Zero bytes still create a regular file of size 0.
TEST_F(SaveDownload, EmptyContentCreatesAnEmptyFile) {
  ASSERT_TRUE(save("empty.bin", "").ok());
  EXPECT_TRUE(fs::is_regular_file(downloads() / "empty.bin"));
  EXPECT_EQ(fs::file_size(downloads() / "empty.bin"), 0u);
}

TEST_F(SaveDownload, RememberedFolderIsUsedAndItsTextKeptAsWritten) {
  fs::create_directory(scratch_ / "chosen");
  // The text ends in a separator, and the answer at the next check is that text plus "x.txt", with
  // no second slash.
  remember(scratch_ / "chosen" / "");  // ends with a separator: none is added
  const Result<std::string> saved = save("x.txt");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(*saved, (scratch_ / "chosen").native() + "/x.txt");
  EXPECT_TRUE(fs::exists(scratch_ / "chosen" / "x.txt"));
  EXPECT_TRUE(testing::entries(downloads()).empty());
}

// A remembered folder that does not exist is skipped silently, and the file goes to Downloads.
TEST_F(SaveDownload, StaleRememberedFolderFallsBackToDownloads) {
  remember(scratch_ / "deleted");
  const Result<std::string> saved = save("x.txt");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(*saved, (downloads() / "x.txt").native());
}

// The folder stays remembered but is unwritable. The write must fail with that error, and the
// writable Downloads must stay empty, which shows there was no fallback.
TEST_F(SaveDownload, ReadOnlyRememberedFolderFailsWithoutFallingBack) {
  const fs::path chosen = scratch_ / "read-only";
  fs::create_directory(chosen);
  remember(chosen);
  // 0711 on the scratch root lets the unprivileged user pass through it. chosen becomes r-x for
  // its owner only, so writing fails for the owner and for nobody. Downloads is opened to everyone
  // so that a fallback would succeed and be seen. The config file is readable by all so that the
  // remembered folder can still be read.
  fs::permissions(scratch_.path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(chosen, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec |
                              fs::perms::others_exec);
  fs::permissions(downloads(), fs::perms::all);
  for (const auto& sub : {scratch_ / ".config", scratch_ / ".config" / kAppId}) {
    fs::permissions(sub, fs::perms::all);
  }
  fs::permissions(scratch_ / ".config" / kAppId / "download_dir.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  // The step may run in a child process and pass back only a string, so the Result is flattened to
  // "saved <path>" or to its error text.
  const std::string outcome = testing::as_unprivileged_user([&]() -> std::string {
    const Result<std::string> saved = save("x.txt");
    return saved.ok() ? "saved " + *saved : saved.error();
  });
  EXPECT_EQ(outcome, "Pisanje nije uspelo: Permission denied");
  EXPECT_TRUE(testing::entries(chosen).empty());
  EXPECT_TRUE(testing::entries(downloads()).empty());
}

// A missing Downloads is reported with the system error text and is left missing.
TEST_F(SaveDownload, MissingDownloadsFolderIsNotCreated) {
  fs::remove(downloads());
  const Result<std::string> saved = save("x.txt");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Pisanje nije uspelo: No such file or directory");
  EXPECT_FALSE(fs::exists(downloads()));
}

TEST_F(SaveDownload, NoHomeFolderIsReportedAndNothingWritten) {
  // No HOME variable and, through the default, no account home, so no Downloads folder can be
  // derived.
  const UserFolders homeless(fake_environment({}));
  const DownloadContext without_home{homeless, picker_, kAppId};
  const auto bytes = bytes_of("x");
  const Result<std::string> saved = save_download(without_home, "x.txt", bytes);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Ne mogu da nađem Downloads folder: unknown path");
}

TEST_F(SaveDownload, NulInTheNameIsAWriteFailure) {
  // The explicit length 7 keeps the embedded NUL. Without it the view would stop at "a". The name
  // must be refused rather than cut short.
  const Result<std::string> saved = save(std::string_view("a\0b.txt", 7));
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Pisanje nije uspelo: file name contained an unexpected NUL byte");
  EXPECT_TRUE(testing::entries(downloads()).empty());
}

// The home path contains the byte 0xFF, which is not UTF-8. The file is written at the real byte
// path, while the returned text shows U+FFFD in its place. The non-ASCII name "ž.txt" is kept as
// is.
TEST_F(SaveDownload, FolderBytesThatAreNotUtf8BecomeReplacementCharacters) {
  const fs::path odd_home = scratch_ / "ho\xFFme";
  fs::create_directories(odd_home / "Downloads");
  const UserFolders folders(fake_environment({{"HOME", odd_home.native()}}));
  const DownloadContext odd{folders, picker_, kAppId};
  const auto bytes = bytes_of("x");
  const Result<std::string> saved = save_download(odd, "ž.txt", bytes);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(*saved, scratch_.path().native() + "/ho\uFFFDme/Downloads/ž.txt");
  EXPECT_TRUE(fs::exists(odd_home / "Downloads" / "ž.txt"));
}

}  // namespace
}  // namespace corvane::downloads
