// Features' services are reached by name and type; asking with the wrong
// type finds nothing instead of reinterpreting the object.

#include <gtest/gtest.h>

#include <memory>

#include "common/app_handle.h"
#include "navigation/deep_links.h"
#include "navigation/opener.h"

namespace corvane {
namespace {

struct CountingOpener final : navigation::Opener {
  Result<void> open(const std::string&) override { return {}; }
};

TEST(AppHandleServices, AreFoundByNameAndExactType) {
  auto services = std::make_shared<AppHandle::Services>();
  auto links = std::make_shared<navigation::DeepLinks>();
  services->emplace("deep-link", links);
  services->emplace("opener", std::shared_ptr<navigation::Opener>(std::make_shared<CountingOpener>()));
  services->emplace("dialog", std::any());
  const AppHandle app(nullptr, nullptr, nullptr, services);

  EXPECT_EQ(app.service<navigation::DeepLinks>("deep-link"), links);
  EXPECT_NE(app.service<navigation::Opener>("opener"), nullptr);
  // Wrong type, no service, unknown feature: nothing.
  EXPECT_EQ(app.service<navigation::Opener>("deep-link"), nullptr);
  EXPECT_EQ(app.service<CountingOpener>("opener"), nullptr);
  EXPECT_EQ(app.service<navigation::DeepLinks>("dialog"), nullptr);
  EXPECT_EQ(app.service<navigation::DeepLinks>("notification"), nullptr);
  EXPECT_TRUE(app.has_feature("dialog"));
  EXPECT_FALSE(app.has_feature("notification"));
}

}  // namespace
}  // namespace corvane
