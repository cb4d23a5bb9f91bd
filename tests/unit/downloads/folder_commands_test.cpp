/*
 * Tests the download folder commands over a scratch home: remembering a picked folder, reading and
 * resetting the choice, and saving into it. Each command takes a DownloadContext of the user
 * folders, a picker and the app id; the helpers pass a FakePicker built with no answer, since
 * these commands receive the picked path as an argument. Errors come back as fixed texts, with the
 * system text appended where a file operation failed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "downloads/download_commands.h"
#include "test_support.h"

namespace corvane::downloads {
namespace {

namespace fs = std::filesystem;
using testing::fake_environment;
using testing::FakePicker;
using testing::ScratchFolder;

constexpr const char* kAppId = "app.test.shell";

class FolderCommands : public ::testing::Test {
 protected:
  fs::path config() const { return scratch_ / ".config" / kAppId; }
  fs::path pref_file() const { return config() / "download_dir.txt"; }
  DownloadContext context(FolderPicker& picker) const {
    return DownloadContext{folders_, picker, kAppId};
  }
  Result<std::optional<std::string>> pick(std::optional<std::string> answer) const {
    FakePicker unused(std::nullopt);
    // The answer stands for what the picker returned, nullopt meaning a cancel.
    return remember_picked_dir(context(unused), std::move(answer));
  }
  std::optional<std::string> get() const {
    FakePicker unused(std::nullopt);
    return get_download_dir(context(unused));
  }
  void reset() const {
    FakePicker unused(std::nullopt);
    reset_download_dir(context(unused));
  }

  ScratchFolder scratch_;
  // Initialized from scratch_, so scratch_ must stay declared above it.
  UserFolders folders_{fake_environment({{"HOME", scratch_.path().native()}})};
};

TEST_F(FolderCommands, FirstChoiceCreatesTheConfigurationAndIsReadBack) {
  EXPECT_EQ(get(), std::nullopt);
  const fs::path chosen = scratch_ / "Moja preuzimanja";
  fs::create_directory(chosen);

  const auto picked = pick(chosen.native());
  ASSERT_TRUE(picked.ok()) << picked.error();
  EXPECT_EQ(picked.value(), chosen.native());
  EXPECT_EQ(testing::read_text(pref_file()), chosen.native()) << "exactly the path, no line end";
  EXPECT_EQ(get(), chosen.native());

  // The next download goes there.
  FakePicker unused(std::nullopt);
  const std::vector<std::uint8_t> bytes{104, 105};
  // A save after the choice lands in the chosen folder and answers the full path.
  EXPECT_EQ(save_download(context(unused), "a.txt", bytes).value(), (chosen / "a.txt").native());
}

TEST_F(FolderCommands, CancelAnswersNothingAndKeepsThePreference) {
  fs::create_directories(config());
  testing::write_text(pref_file(), "/previous\n");
  const auto picked = pick(std::nullopt);
  ASSERT_TRUE(picked.ok());
  EXPECT_EQ(picked.value(), std::nullopt);
  // The stored text, its line end included, is left byte for byte.
  EXPECT_EQ(testing::read_text(pref_file()), "/previous\n");
}

TEST_F(FolderCommands, ChoiceThatIsNoDirectoryIsAnsweredButNotRemembered) {
  testing::write_text(scratch_ / "file.txt", "x");
  for (const fs::path& choice : {scratch_ / "file.txt", scratch_ / "gone"}) {
    const auto picked = pick(choice.native());
    ASSERT_TRUE(picked.ok());
    EXPECT_EQ(picked.value(), choice.native());
    // The choice is echoed, but nothing is written, not even the configuration folder.
    EXPECT_FALSE(fs::exists(scratch_ / ".config"));
  }
}

TEST_F(FolderCommands, NoConfigurationFolderRejectsAfterTheChoice) {
  const UserFolders homeless(fake_environment({}));
  FakePicker unused(std::nullopt);
  const auto picked =
      remember_picked_dir(DownloadContext{homeless, unused, kAppId}, scratch_.path().native());
  ASSERT_FALSE(picked.ok());
  EXPECT_EQ(picked.error(), "Nema config foldera");
}

TEST_F(FolderCommands, ConfigurationPlaceTakenByAFileRejectsWithTheSystemText) {
  fs::create_directories(config().parent_path());
  testing::write_text(config(), "not a folder");
  const auto picked = pick(scratch_.path().native());
  ASSERT_FALSE(picked.ok());
  // The command's prefix is followed by the system text for ENOTDIR, and the blocking file is
  // untouched.
  EXPECT_EQ(picked.error(), "Čuvanje izbora nije uspelo: Not a directory");
  EXPECT_EQ(get(), std::nullopt);
  EXPECT_EQ(testing::read_text(config()), "not a folder");
}

TEST_F(FolderCommands, SecondChoiceReplacesTheFirst) {
  fs::create_directory(scratch_ / "one");
  fs::create_directory(scratch_ / "two");
  ASSERT_TRUE(pick((scratch_ / "one").native()).ok());
  ASSERT_TRUE(pick((scratch_ / "two").native()).ok());
  EXPECT_EQ(get(), (scratch_ / "two").native());
  // No temporary is left beside the file after the second write.
  EXPECT_EQ(testing::entries(config()), std::vector<std::string>{"download_dir.txt"});
}

TEST_F(FolderCommands, ResetForgetsAndNeverFails) {
  // Reset with nothing stored, twice after a choice, and with no configuration folder at all must
  // return without error and create nothing.
  reset();
  EXPECT_FALSE(fs::exists(scratch_ / ".config")) << "reset must create nothing";

  ASSERT_TRUE(pick(scratch_.path().native()).ok());
  reset();
  EXPECT_FALSE(fs::exists(pref_file()));
  EXPECT_EQ(get(), std::nullopt);
  reset();
  EXPECT_EQ(get(), std::nullopt);

  const UserFolders homeless(fake_environment({}));
  FakePicker unused(std::nullopt);
  reset_download_dir(DownloadContext{homeless, unused, kAppId});
}

}  // namespace
}  // namespace corvane::downloads
