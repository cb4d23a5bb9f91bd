/*
 * Checks which command-line arguments are passed on to the toolkit. The program name and arguments
 * that carry the `corvane:` scheme, in any letter case, pass through in their original order.
 * Every other argument is dropped, including flags, files, other URLs and near-misses.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::app {
namespace {

// Gives `toolkit_arguments` a real argv of pointers into the by-value copy and checks that the
// returned list ends in a null terminator. It then copies every entry before the terminator into
// strings while that copy is still alive.
std::vector<std::string> kept(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  const std::vector<char*> result = toolkit_arguments(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(result.back(), nullptr);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i + 1 < result.size(); ++i) texts.emplace_back(result[i]);
  return texts;
}

TEST(CommandLine, OnlyTheProgramAndItsOwnLinksReachTheToolkit) {
  EXPECT_EQ(kept({"corvane"}), std::vector<std::string>{"corvane"});
  EXPECT_EQ(kept({"corvane", "--help", "--gapplication-service", "-v", "", "/tmp/file",
                  "https://example.com/", "corvane", "xcorvane:x"}),
            std::vector<std::string>{"corvane"});
  // A bare `corvane` with no colon is dropped, but both link spellings are kept in place after the
  // program name.
  EXPECT_EQ(kept({"corvane", "--help", "corvane://auth?code=1", "x", "CORVANE:?b=2"}),
            (std::vector<std::string>{"corvane", "corvane://auth?code=1", "CORVANE:?b=2"}));
}

TEST(CommandLine, DeepLinkArgumentsAreRecognisedByTheirSchemeInAnyCase) {
  for (const char* link : {"corvane:", "corvane://x", "Corvane:?a=1", "CORVANE:/p#f"}) {
    EXPECT_TRUE(is_deep_link_argument(link)) << link;
  }
  // Each of these fails the prefix test: no colon, a different scheme, text before the scheme, or
  // a misspelt scheme.
  for (const char* other : {"", "corvane", "corvane-app://localhost/", " corvane:x", "--corvane:",
                            "corvan:x"}) {
    EXPECT_FALSE(is_deep_link_argument(other)) << other;
  }
}

}  // namespace
}  // namespace corvane::app
