/*
 * Tests the remembered download folder: where its file lies, which contents count as a choice, and
 * how a new choice is written. The fixture points HOME at a scratch folder, so the configuration
 * folder lands under it and each test starts empty. Reading yields a path only when the file's
 * text, trimmed at both ends, is one line of UTF-8 naming an existing folder; anything else reads
 * as nothing. Writing goes through FileWriteHooks, whose write step the tests replace to end the
 * process or fail part-way.
 */
#include "downloads/download_pref.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "test_support.h"

namespace corvane::downloads {
namespace {

namespace fs = std::filesystem;
using testing::fake_environment;
using testing::ScratchFolder;

constexpr std::string_view kAppId = "app.test.shell";

class DownloadPref : public ::testing::Test {
 protected:
  // folders_ is built from scratch_, which works only because scratch_ is declared first and so is
  // constructed first.
  DownloadPref() : folders_(fake_environment({{"HOME", scratch_.path().native()}})) {}

  // Spells out the expected location independently of dl_pref_file, so the tests can compare
  // against it.
  fs::path pref_file() const {
    return scratch_ / ".config" / std::string(kAppId) / "download_dir.txt";
  }
  // Writes raw content past write_download_pref, to set up any file state.
  void store(const std::string& content) {
    fs::create_directories(pref_file().parent_path());
    testing::write_text(pref_file(), content);
  }
  std::optional<std::string> read() const { return read_download_pref(folders_, kAppId); }

  ScratchFolder scratch_;
  UserFolders folders_;
};

TEST_F(DownloadPref, FileLiesInTheApplicationsConfigurationFolder) {
  EXPECT_EQ(dl_pref_file(folders_, kAppId), pref_file());
  const UserFolders xdg(fake_environment({{"XDG_CONFIG_HOME", "/cfg"}}));
  // XDG_CONFIG_HOME is used as it stands, without .config; with neither variable there is no file.
  EXPECT_EQ(dl_pref_file(xdg, kAppId), fs::path("/cfg/app.test.shell/download_dir.txt"));
  const UserFolders nobody(fake_environment({}));
  EXPECT_EQ(dl_pref_file(nobody, kAppId), std::nullopt);
  // Only a path: nothing was created.
  EXPECT_FALSE(fs::exists(scratch_ / ".config"));
}

TEST_F(DownloadPref, ContentStates) {
  const fs::path chosen = scratch_ / "chosen";
  fs::create_directory(chosen);
  const fs::path regular = scratch_ / "regular.txt";
  testing::write_text(regular, "x");
  const fs::path deleted = scratch_ / "deleted";
  const fs::path link = scratch_ / "link-to-chosen";
  fs::create_directory_symlink(chosen, link);
  const fs::path dangling = scratch_ / "dangling";
  fs::create_directory_symlink(scratch_ / "nowhere", dangling);
  const fs::path spaced = scratch_ / " spaced ";
  fs::create_directory(spaced);

  struct Case {
    const char* description;
    std::string content;
    std::optional<std::string> remembered;
  };
  // A link to a folder is remembered as the link path, not its target; line ends, tabs and a
  // no-break space are trimmed at both ends; non-folders, non-UTF-8 text, a second line or a NUL
  // read as nothing.
  const Case cases[] = {
      {"exact path", chosen.native(), chosen.native()},
      {"trailing line end", chosen.native() + "\n", chosen.native()},
      {"white space at both ends", " \t\r\n" + chosen.native() + "\r\n\u00a0", chosen.native()},
      {"blank", " \n\t ", std::nullopt},
      {"empty", "", std::nullopt},
      {"a regular file", regular.native(), std::nullopt},
      {"a deleted folder", deleted.native(), std::nullopt},
      {"a symbolic link to a folder", link.native(), link.native()},
      {"a dangling symbolic link", dangling.native(), std::nullopt},
      {"not UTF-8", chosen.native() + "\xFF", std::nullopt},
      {"two lines", chosen.native() + "\n" + chosen.native(), std::nullopt},
      {"a NUL byte inside", chosen.native() + std::string(1, '\0') + "x", std::nullopt},
      // Only the ends are trimmed; a folder whose name ends in a space is
      // reached only through a path that does not end there.
      {"inner white space kept", (spaced / "").native(), (spaced / "").native()},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file.
    store(c.content);
    EXPECT_EQ(read(), c.remembered) << c.description;
  }
}

TEST_F(DownloadPref, MissingUnreadableOrOddFilesReadAsNothingAndStayUntouched) {
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_FALSE(fs::exists(pref_file().parent_path())) << "reading must not create anything";

  // A folder, and a FIFO (which would block a plain read), in the file's place.
  fs::create_directories(pref_file());
  EXPECT_EQ(read(), std::nullopt);
  fs::remove(pref_file());
  ASSERT_EQ(::mkfifo(pref_file().c_str(), 0600), 0);
  // The read must return without blocking on the FIFO and leave it in place.
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_TRUE(fs::is_fifo(pref_file()));
}

TEST_F(DownloadPref, WriteGivesExactContentAndNewFilePermissions) {
  const fs::path chosen = scratch_ / "chosen dir";
  fs::create_directory(chosen);
  // With umask 022 a new file gets 0666 & ~022 = 0644 and a new folder 0777 & ~022 = 0755; the old
  // umask is restored at once so later tests are unaffected.
  const mode_t previous = ::umask(022);
  const Result<void> written = write_download_pref(pref_file(), chosen.native());
  ::umask(previous);
  ASSERT_TRUE(written.ok()) << written.error();

  // Exactly the path, with no line end added.
  EXPECT_EQ(testing::read_text(pref_file()), chosen.native());
  struct stat status {};
  ASSERT_EQ(::stat(pref_file().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  ASSERT_EQ(::stat(pref_file().parent_path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0755u);
  EXPECT_EQ(read(), chosen.native());
  // Nothing but the file beside it.
  EXPECT_EQ(testing::entries(pref_file().parent_path()),
            std::vector<std::string>{"download_dir.txt"});
}

TEST_F(DownloadPref, WriteReplacesAPreviousChoiceWhole) {
  // A longer old text checks that no tail of it survives the shorter write.
  store("/a/much/longer/previous/choice/than/the/next/one");
  ASSERT_TRUE(write_download_pref(pref_file(), "/short").ok());
  EXPECT_EQ(testing::read_text(pref_file()), "/short");
}

TEST_F(DownloadPref, ConfigurationFolderTakenByARegularFileFailsWithTheSystemText) {
  fs::create_directories(scratch_ / ".config");
  // The application's folder name is taken by a regular file, so the folder cannot be made and the
  // error is the system text for ENOTDIR.
  testing::write_text(scratch_ / ".config" / std::string(kAppId), "in the way");
  const Result<void> written = write_download_pref(pref_file(), "/tmp");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "Not a directory");
  EXPECT_EQ(testing::read_text(scratch_ / ".config" / std::string(kAppId)), "in the way");
}

// The mend: the choice is written beside the file and renamed into place, so
// a write that dies half-way or fails for a full disk keeps the old choice.
TEST_F(DownloadPref, InterruptedWriteLeavesThePreviousChoice) {
  const fs::path old_choice = scratch_ / "old";
  fs::create_directory(old_choice);
  store(old_choice.native());
  const std::string new_choice = (scratch_ / "a-new-folder-with-a-long-name").native();

  // Crash-equivalent: the process ends in the middle of writing the text.
  const std::string outcome = testing::in_child([&]() -> std::string {
    FileWriteHooks dies_half_way;
    dies_half_way.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
      const ssize_t written = ::write(fd, data, size / 2);
      (void)written;
      ::_exit(3);
    };
    (void)write_download_pref(pref_file(), new_choice, dies_half_way);
    return "survived";
  });
  EXPECT_EQ(outcome, "child died");
  // The file still holds the old choice whole, and it still reads as a folder.
  EXPECT_EQ(testing::read_text(pref_file()), old_choice.native());
  EXPECT_EQ(read(), old_choice.native());

  // A full disk: the write fails after part of the text.
  FileWriteHooks disk_full;
  bool first = true;
  // The first call writes half the text and the second fails with ENOSPC, whose system text
  // becomes the error.
  disk_full.write = [&first](int fd, const void* data, std::size_t size) -> ssize_t {
    if (first) {
      first = false;
      return ::write(fd, data, size / 2);
    }
    errno = ENOSPC;
    return -1;
  };
  const Result<void> written = write_download_pref(pref_file(), new_choice, disk_full);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "No space left on device");
  EXPECT_EQ(testing::read_text(pref_file()), old_choice.native());
}

TEST_F(DownloadPref, FailedWriteLeavesNoTemporaryFileBehind) {
  store("/previous");
  FileWriteHooks failing;
  failing.write = [](int, const void*, std::size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  ASSERT_FALSE(write_download_pref(pref_file(), "/next", failing).ok());
  // Only the final file is left: the temporary of the failed write was removed.
  EXPECT_EQ(testing::entries(pref_file().parent_path()),
            std::vector<std::string>{"download_dir.txt"});
}

}  // namespace
}  // namespace corvane::downloads
