#pragma once

// The core groups' view of the desktop (core_groups::Desktop) over GTK: the
// main window and its web view, the monitors, the pointer. Sizes and
// positions are answered in physical pixels (GTK's logical pixels times the
// surface's scale). Screen positions come from X11 where GTK 4 keeps them to
// itself; elsewhere they are relative to the window. Main thread only.

#include "core_groups/desktop_interfaces.h"
#include "platform/main_window.h"

namespace corvane::platform {

class GtkDesktop final : public core_groups::Desktop {
 public:
  explicit GtkDesktop(MainWindow& main_window) : main_(main_window) {}

  std::vector<std::string> window_labels() const override;
  std::optional<core_groups::WindowState> window(std::string_view label) const override;
  Result<void> toggle_maximize(std::string_view label) override;
  std::optional<core_groups::Rect> webview_bounds(std::string_view webview_label) const override;
  Result<void> toggle_devtools(std::string_view webview_label) override;
  std::vector<core_groups::Monitor> monitors() const override;
  std::optional<core_groups::Monitor> primary_monitor() const override;
  std::optional<core_groups::Monitor> monitor_of(std::string_view window_label) const override;
  std::optional<core_groups::PhysicalPosition> cursor_position() const override;

 private:
  GtkWindow* find(std::string_view label) const;
  MainWindow& main_;
};

}  // namespace corvane::platform
