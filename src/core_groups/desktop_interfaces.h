#pragma once

// What the core groups need of the desktop, as small interfaces the platform
// layer implements (src/platform/gtk_*.cpp). All of them are main-thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "core_groups/geometry.h"
#include "core_groups/image.h"

namespace corvane::core_groups {

class MenuNode;

// The state of one window, read when asked.
struct WindowState {
  std::string title;
  PhysicalPosition inner_position;  // of the content area, on the screen
  PhysicalPosition outer_position;  // of the frame, on the screen
  PhysicalSize inner_size;
  PhysicalSize outer_size;
  double scale_factor = 1;
  std::optional<std::string> theme;  // "light" or "dark"
  bool focused = false;
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool resizable = true;
  bool decorated = true;
  bool closable = true;
  bool visible = true;
  bool enabled = true;
  bool always_on_top = false;
};

// Windows and their web views by label; monitors; the pointer.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual std::vector<std::string> window_labels() const = 0;
  // Nothing when no window has that label.
  virtual std::optional<WindowState> window(std::string_view label) const = 0;
  // Maximises the window, or restores it when maximised.
  virtual Result<void> toggle_maximize(std::string_view label) = 0;
  // The web view's place inside its window, and its size.
  virtual std::optional<Rect> webview_bounds(std::string_view webview_label) const = 0;
  // Opens the web view's developer tools, or closes them when open.
  virtual Result<void> toggle_devtools(std::string_view webview_label) = 0;
  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<Monitor> primary_monitor() const = 0;
  // The monitor showing most of the window.
  virtual std::optional<Monitor> monitor_of(std::string_view window_label) const = 0;
  // The pointer on the screen, in physical pixels.
  virtual std::optional<PhysicalPosition> cursor_position() const = 0;
};

// Image files: PNG, JPEG and the other formats the platform reads.
class ImageFiles {
 public:
  virtual ~ImageFiles() = default;
  virtual Result<Image> decode(const std::vector<std::uint8_t>& encoded) const = 0;
  virtual Result<Image> load(const std::string& path) const = 0;
};

// Menus on screen: the application menu bar and pop-ups.
class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;
  // Shows `menu` as the menu bar of the application's windows.
  virtual void set_menu_bar(const MenuNode& menu) = 0;
  // Shows `menu` as a pop-up in the window at `at` (logical pixels in the
  // window), or at the pointer when `at` is empty.
  virtual Result<void> popup(const MenuNode& menu, std::string_view window_label,
                             std::optional<std::pair<double, double>> at) = 0;
};

// Per-user folders, for path|resolve_directory. Empty when unknown.
class UserDirectories {
 public:
  virtual ~UserDirectories() = default;
  virtual std::optional<std::string> lookup(std::string_view name) const = 0;
};

}  // namespace corvane::core_groups
