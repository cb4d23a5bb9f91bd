#pragma once

// A fixture for cases that start the shell on the test service's pages: the
// service, a temporary home with its Downloads folder, and the shell, started
// by the case once its routes are set.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "harness/shell_process.h"
#include "harness/test_service.h"

namespace corvane::e2e {

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() { std::filesystem::create_directories(downloads()); }

  std::filesystem::path downloads() const { return home_.home() / "Downloads"; }

  void start_shell(ShellOptions options = {}) {
    shell_ = std::make_unique<ShellProcess>(home_, std::move(options));
  }

  // The page's report `name`; a failure naming the shell's standard error
  // when it does not come.
  std::optional<Report> wait(const std::string& name, std::chrono::milliseconds timeout = 30s) {
    auto report = service_.wait_for_report(name, timeout);
    if (!report && shell_) {
      ADD_FAILURE() << name << " never came; stderr:\n" << shell_->standard_error();
    }
    return report;
  }

  TestService service_;
  TempHome home_;
  std::unique_ptr<ShellProcess> shell_;
};

}  // namespace corvane::e2e
