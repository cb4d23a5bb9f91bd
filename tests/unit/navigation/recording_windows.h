#pragma once

// A window control that records what the sign-in listener asks of it, and an
// application handle around it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/app_handle.h"
#include "url/url.h"

namespace corvane::navigation::testing {

class RecordingWindows : public WindowControl {
 public:
  bool has_web_view(std::string_view label) const override {
    ++lookups;
    return has_main && label == "main";
  }
  Result<void> navigate(std::string_view label, const url::Url& target) override {
    calls.push_back("navigate " + std::string(label) + " " + target.href());
    if (navigation_fails) return fail("navigation refused");
    return {};
  }
  Result<void> focus(std::string_view label) override {
    calls.push_back("focus " + std::string(label));
    if (focus_fails) return fail("no focus");
    return {};
  }

  std::vector<std::string> calls;
  mutable int lookups = 0;
  bool has_main = true;
  bool navigation_fails = false;
  bool focus_fails = false;
};

inline AppHandle app_handle(std::shared_ptr<EventBus> events, std::shared_ptr<RecordingWindows> windows) {
  return AppHandle(nullptr, std::move(events), std::move(windows), std::make_shared<AppHandle::Services>());
}

}  // namespace corvane::navigation::testing
