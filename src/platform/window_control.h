#pragma once

// The application handle's windows (WindowControl) over GTK: the windows
// registered by label. Main thread only.

#include <map>
#include <string>
#include <string_view>

#include "common/app_handle.h"
#include "platform/main_window.h"

namespace corvane::platform {

class GtkWindowControl final : public WindowControl {
 public:
  // `window` must outlive its registration (or be unregistered first).
  void add(std::string label, const MainWindow* window);
  void remove(std::string_view label);

  bool has_web_view(std::string_view label) const override;
  Result<void> navigate(std::string_view label, const url::Url& target) override;
  Result<void> focus(std::string_view label) override;

 private:
  const MainWindow* find(std::string_view label) const;
  std::map<std::string, const MainWindow*, std::less<>> windows_;
};

// True when the window is minimised or hidden: such a window is not raised.
bool is_minimised_or_hidden(GtkWindow* window);

}  // namespace corvane::platform
