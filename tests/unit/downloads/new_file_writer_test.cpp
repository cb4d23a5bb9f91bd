/*
 * Tests creating a download under a name that was free, either in one step with write_new_file or
 * by writing into a hidden temporary from create_temporary_file and naming it with
 * name_complete_file. Each test runs once per Route: hooks_for turns off unnamed temporaries, hard
 * links or exclusive rename, so every fallback path is taken on any file system. The hooks also
 * replace the write step, to cut writes short or fail them, and run before_link just before a name
 * is claimed, to let another file take it. On each route no existing entry is replaced, a taken
 * name moves on to the next number, and a failure leaves no file and reports the system text.
 */
#include "downloads/new_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "test_support.h"

namespace corvane::downloads {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// A view of the text's bytes, valid only while the text lives; each call passes it straight into
// the writer.
std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every way to a complete file under its name: an unnamed temporary file
// linked in; and where the file system lacks one, a hidden temporary name
// that is linked, renamed without replacing, or (lacking both) written
// again under an exclusively created name.
enum class Route { kUnnamed, kHiddenLinked, kHiddenRenamed, kHiddenRewritten };

// Each route falls back one step further: kHiddenLinked lacks only unnamed temporaries,
// kHiddenRenamed also hard links, kHiddenRewritten also exclusive rename.
FileWriteHooks hooks_for(Route route) {
  FileWriteHooks hooks;
  hooks.without_unnamed_temporary = route != Route::kUnnamed;
  hooks.without_hard_links = route == Route::kHiddenRenamed || route == Route::kHiddenRewritten;
  hooks.without_exclusive_rename = route == Route::kHiddenRewritten;
  return hooks;
}

class NewFileWriter : public ::testing::TestWithParam<Route> {
 protected:
  FileWriteHooks hooks() const { return hooks_for(GetParam()); }
  Result<std::string> write(std::string_view name, std::string_view content,
                            const FileWriteHooks& with) {
    return write_new_file(scratch_.path().native(), name, as_bytes(content), with);
  }
  Result<std::string> write(std::string_view name, std::string_view content) {
    return write(name, content, hooks());
  }

  ScratchFolder scratch_;
};

// Gives each instance a readable test name instead of an index.
std::string route_name(const ::testing::TestParamInfo<Route>& route) {
  switch (route.param) {
    case Route::kUnnamed:
      return "Unnamed";
    case Route::kHiddenLinked:
      return "HiddenLinked";
    case Route::kHiddenRenamed:
      return "HiddenRenamed";
    case Route::kHiddenRewritten:
      return "HiddenRewritten";
  }
  // Reached only for a value outside the enum.
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Routes, NewFileWriter,
                         ::testing::Values(Route::kUnnamed, Route::kHiddenLinked,
                                           Route::kHiddenRenamed, Route::kHiddenRewritten),
                         route_name);

TEST_P(NewFileWriter, WritesTheBytesUnderTheNameWithNewFilePermissions) {
  // With umask 027 the new file gets 0666 & ~027 = 0640.
  const mode_t previous = ::umask(027);
  const Result<std::string> written = write("report.pdf", std::string("%PDF\0\xff", 6));
  ::umask(previous);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, "report.pdf");
  EXPECT_EQ(testing::read_text(scratch_ / "report.pdf"), std::string("%PDF\0\xff", 6));
  struct stat status {};
  ASSERT_EQ(::stat((scratch_ / "report.pdf").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // One link means no temporary name still points at the file.
  EXPECT_EQ(status.st_nlink, 1u) << "no second name may stay behind";
  EXPECT_EQ(testing::entries(scratch_.path()), std::vector<std::string>{"report.pdf"});
}

TEST_P(NewFileWriter, NeverOverwritesAnyKindOfEntry) {
  testing::write_text(scratch_ / "a.txt", "first");
  // A folder and a dangling link take the next two names; the link counts as taken even though its
  // target does not exist.
  fs::create_directory(scratch_ / "a (1).txt");
  // A dangling symbolic link: following it would create a file elsewhere.
  fs::create_symlink(scratch_ / "elsewhere.txt", scratch_ / "a (2).txt");
  const Result<std::string> written = write("a.txt", "second");
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, "a (3).txt");
  EXPECT_EQ(testing::read_text(scratch_ / "a.txt"), "first");
  // Nothing was created through the link.
  EXPECT_FALSE(fs::exists(scratch_ / "elsewhere.txt"));
  EXPECT_TRUE(fs::is_symlink(scratch_ / "a (2).txt"));
  EXPECT_EQ(testing::read_text(scratch_ / "a (3).txt"), "second");
}

// The mend for the gap between the free-name test and the creation: another
// program takes the name right then, and the save goes on to the next number.
TEST_P(NewFileWriter, NameTakenBetweenTestAndCreationGetsTheNextNumber) {
  FileWriteHooks racing = hooks();
  std::vector<std::string> raced;
  // Plants another program's file at each of the first two candidates right before they are
  // claimed.
  racing.before_link = [&](const std::string& candidate) {
    if (raced.size() < 2) {
      raced.push_back(candidate);
      testing::write_text(scratch_ / candidate, "other program " + candidate);
    }
  };
  const Result<std::string> written = write("data.csv", "mine", racing);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(raced, (std::vector<std::string>{"data.csv", "data (1).csv"}));
  // Both planted files keep their text, and the save lands on the third candidate.
  EXPECT_EQ(*written, "data (2).csv");
  EXPECT_EQ(testing::read_text(scratch_ / "data.csv"), "other program data.csv");
  EXPECT_EQ(testing::read_text(scratch_ / "data (1).csv"), "other program data (1).csv");
  EXPECT_EQ(testing::read_text(scratch_ / "data (2).csv"), "mine");
  EXPECT_EQ(testing::entries(scratch_.path()).size(), 3u);
}

TEST_P(NewFileWriter, WriteFailingPartWayLeavesNothing) {
  FileWriteHooks failing = hooks();
  int calls = 0;
  failing.write = [&calls](int fd, const void* data, std::size_t size) -> ssize_t {
    // The first call writes a third of the data; the next fails with ENOSPC.
    if (++calls == 1) return ::write(fd, data, size / 3);
    errno = ENOSPC;
    return -1;
  };
  const Result<std::string> written = write("big.bin", std::string(300000, 'x'), failing);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "No space left on device");
  // Two calls: the writer stops at the first failure instead of retrying.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(testing::entries(scratch_.path()).empty());
}

TEST_P(NewFileWriter, ShortWritesAreContinuedUntilEveryByteIsWritten) {
  FileWriteHooks trickling = hooks();
  trickling.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
    // Each call writes at most 7 bytes, so the 1000 bytes need 143 calls (142 full ones and one of
    // 6); the writer must loop on the count returned.
    if (size > 7) size = 7;
    return ::write(fd, data, size);
  };
  std::string content;
  // Since 31 shares no factor with 256, i * 31 narrowed to char runs through every byte value,
  // zero included.
  for (int i = 0; i < 1000; ++i) content += static_cast<char>(i * 31);
  const Result<std::string> written = write("t.bin", content, trickling);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(testing::read_text(scratch_ / "t.bin"), content);
}

TEST_P(NewFileWriter, FailuresReportTheSystemTextAndLeaveNothing) {
  const std::string long_name(300, 'n');
  struct Case {
    std::string folder;
    std::string name;
    std::string error;
  };
  // A folder that does not exist, a name of 300 bytes and a name with a NUL inside; each reports
  // its own text, and the missing folder is not created.
  const Case cases[] = {
      {(scratch_ / "missing").native(), "a.txt", "No such file or directory"},
      {scratch_.path().native(), long_name, "File name too long"},
      {scratch_.path().native(), std::string("a\0b", 3),
       "file name contained an unexpected NUL byte"},
  };
  for (const auto& c : cases) {
    const Result<std::string> written =
        write_new_file(c.folder, c.name, as_bytes("content"), hooks());
    ASSERT_FALSE(written.ok()) << c.error;
    EXPECT_EQ(written.error(), c.error);
  }
  EXPECT_TRUE(testing::entries(scratch_.path()).empty());
  EXPECT_FALSE(fs::exists(scratch_ / "missing"));
}

TEST_P(NewFileWriter, FolderNamedByASymbolicLinkIsWrittenThrough) {
  fs::create_directory(scratch_ / "real");
  fs::create_directory_symlink(scratch_ / "real", scratch_ / "link");
  const Result<std::string> written =
      write_new_file((scratch_ / "link").native(), "x.txt", as_bytes("1"), hooks());
  ASSERT_TRUE(written.ok()) << written.error();
  // The folder path is followed through the link, and the file lands in its target.
  EXPECT_EQ(testing::read_text(scratch_ / "real" / "x.txt"), "1");
}

// A real full file system: a 64 KiB tmpfs, mounted in a private mount
// namespace of a child so nothing outlives the test.
TEST_P(NewFileWriter, FullFileSystemLeavesNothing) {
  const FileWriteHooks with = hooks();
  const std::string outcome = testing::in_child([&]() -> std::string {
    // Needs the right to make a mount namespace; without it the test is skipped rather than
    // failed.
    if (::unshare(CLONE_NEWNS) != 0) return "skip: " + std::string(std::strerror(errno));
    // Making every mount private first keeps the tmpfs from propagating back to the parent; the 64
    // KiB tmpfs then covers the scratch folder in the child only.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", scratch_.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      return "skip: " + std::string(std::strerror(errno));
    }
    const Result<std::string> written = write_new_file(scratch_.path().native(), "big.bin",
                                                       as_bytes(std::string(1 << 20, 'z')), with);
    // The report lists any entry left after the 1 MiB write failed, then whether a small file
    // still fits, which needs the failed write to have freed its space.
    std::string report = written.ok() ? "written" : written.error();
    for (const auto& name : testing::entries(scratch_.path())) report += " left:" + name;
    const Result<std::string> small =
        write_new_file(scratch_.path().native(), "small.txt", as_bytes("fits"), with);
    report += small.ok() ? " small:" + *small : " small failed";
    return report;
  });
  if (outcome.rfind("skip: ", 0) == 0) GTEST_SKIP() << "no private tmpfs here: " << outcome;
  // The ENOSPC text, no entry left, and the small file saved.
  EXPECT_EQ(outcome, "No space left on device small:small.txt");
}

// The last step for content written over time into a hidden temporary
// file, on each route a file system may need.
class NameCompleteFile : public ::testing::TestWithParam<Route> {
 protected:
  FileWriteHooks hooks() const { return hooks_for(GetParam()); }
  // Makes a hidden temporary and fills it by path, as content written over time would be.
  std::string temporary(const std::string& content) {
    Result<std::string> name = create_temporary_file(scratch_.path().native());
    EXPECT_TRUE(name.ok()) << name.error();
    testing::write_text(scratch_ / *name, content);
    return *name;
  }

  ScratchFolder scratch_;
};

// kUnnamed is left out: these tests always start from a named temporary.
INSTANTIATE_TEST_SUITE_P(Routes, NameCompleteFile,
                         ::testing::Values(Route::kHiddenLinked, Route::kHiddenRenamed,
                                           Route::kHiddenRewritten),
                         route_name);

TEST_P(NameCompleteFile, TemporaryIsHiddenEmptyAndFresh) {
  const std::string first = temporary("");
  const std::string second = temporary("");
  EXPECT_NE(first, second);
  EXPECT_EQ(first.front(), '.');
  EXPECT_TRUE(first.ends_with(".tmp"));
  EXPECT_EQ(fs::file_size(scratch_ / first), 0u);
}

TEST_P(NameCompleteFile, GivesTheNameAndLeavesOnlyTheFile) {
  const std::string hidden = temporary(std::string("%PDF\0\xff", 6));
  const Result<std::string> named =
      name_complete_file(scratch_.path().native(), hidden, "report.pdf", hooks());
  ASSERT_TRUE(named.ok()) << named.error();
  EXPECT_EQ(*named, "report.pdf");
  EXPECT_EQ(testing::read_text(scratch_ / "report.pdf"), std::string("%PDF\0\xff", 6));
  // The temporary name is gone; only the final name remains.
  EXPECT_EQ(testing::entries(scratch_.path()), std::vector<std::string>{"report.pdf"});
}

// Another program takes the free name between the test and the naming:
// its file stays as it is and the download goes on to the next number.
TEST_P(NameCompleteFile, NameTakenMeanwhileGetsTheNextNumber) {
  // data.csv is already taken, so the first candidate is data (1).csv, which the hook takes once.
  testing::write_text(scratch_ / "data.csv", "older");
  const std::string hidden = temporary("mine");
  FileWriteHooks racing = hooks();
  std::vector<std::string> raced;
  racing.before_link = [&](const std::string& candidate) {
    if (raced.empty()) {
      raced.push_back(candidate);
      testing::write_text(scratch_ / candidate, "other program");
    }
  };
  const Result<std::string> named =
      name_complete_file(scratch_.path().native(), hidden, "data.csv", racing);
  ASSERT_TRUE(named.ok()) << named.error();
  EXPECT_EQ(raced, std::vector<std::string>{"data (1).csv"});
  EXPECT_EQ(*named, "data (2).csv");
  EXPECT_EQ(testing::read_text(scratch_ / "data.csv"), "older");
  EXPECT_EQ(testing::read_text(scratch_ / "data (1).csv"), "other program");
  EXPECT_EQ(testing::read_text(scratch_ / "data (2).csv"), "mine");
  EXPECT_EQ(testing::entries(scratch_.path()).size(), 3u);
}

TEST_P(NameCompleteFile, FailureLeavesNeitherNameNorTemporary) {
  const std::string hidden = temporary("content");
  const Result<std::string> named =
      name_complete_file(scratch_.path().native(), hidden, std::string(300, 'n'), hooks());
  ASSERT_FALSE(named.ok());
  EXPECT_EQ(named.error(), "File name too long");
  EXPECT_TRUE(testing::entries(scratch_.path()).empty());

  // Naming the same temporary again fails with ENOENT, which shows it really was deleted.
  const Result<std::string> vanished =
      name_complete_file(scratch_.path().native(), hidden, "a.txt", hooks());
  ASSERT_FALSE(vanished.ok());
  EXPECT_EQ(vanished.error(), "No such file or directory");
  EXPECT_TRUE(testing::entries(scratch_.path()).empty());
}

}  // namespace
}  // namespace corvane::downloads
