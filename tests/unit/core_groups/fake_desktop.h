#pragma once

// A desktop without a display for the core groups: one window "main" on one
// 1920x1200 monitor, images decoded from a tiny made-up format, menus shown
// by recording them. Shared by the unit tests and the fuzz target.

#include <memory>
#include <string>
#include <vector>

#include "bridge/reply.h"
#include "core_groups/groups.h"
#include "core_groups/menu_model.h"
#include "settings/settings.h"

namespace corvane::core_groups::testing {

class FakeDesktop final : public Desktop {
 public:
  WindowState state = [] {
    WindowState made;
    made.title = "Corvane";
    made.inner_size = {1440, 900};
    made.outer_size = {1440, 930};
    return made;
  }();
  Monitor screen{"screen", {{0, 0}, {1920, 1200}}, {{0, 0}, {1920, 1170}}, 1};

  std::vector<std::string> window_labels() const override { return {"main"}; }
  std::optional<WindowState> window(std::string_view label) const override {
    if (label != "main") return std::nullopt;
    return state;
  }
  Result<void> toggle_maximize(std::string_view) override {
    state.maximized = !state.maximized;
    return {};
  }
  std::optional<Rect> webview_bounds(std::string_view label) const override {
    if (label != "main") return std::nullopt;
    return Rect{{0, 30}, state.inner_size};
  }
  Result<void> toggle_devtools(std::string_view) override {
    ++devtools_toggles;
    return {};
  }
  std::vector<Monitor> monitors() const override { return {screen}; }
  std::optional<Monitor> primary_monitor() const override { return screen; }
  std::optional<Monitor> monitor_of(std::string_view) const override { return screen; }
  std::optional<PhysicalPosition> cursor_position() const override { return PhysicalPosition{5, 6}; }

  int devtools_toggles = 0;
};

// "Encoded" images: width, height, then the RGBA bytes.
class FakeImageFiles final : public ImageFiles {
 public:
  Result<Image> decode(const std::vector<std::uint8_t>& encoded) const override {
    if (encoded.size() < 2) return fail("not an image");
    return image_from_rgba({encoded.begin() + 2, encoded.end()}, encoded[0], encoded[1]);
  }
  Result<Image> load(const std::string& path) const override {
    return fail("no file " + path);
  }
};

class FakeMenus final : public MenuPresenter {
 public:
  void set_menu_bar(const MenuNode& menu) override { bar_items = menu.items.size(); ++bar_updates; }
  Result<void> popup(const MenuNode&, std::string_view window,
                     std::optional<std::pair<double, double>>) override {
    if (window != "main") return fail("window not found: " + std::string(window));
    ++popups;
    return {};
  }
  std::size_t bar_items = 0;
  int bar_updates = 0;
  int popups = 0;
};

class FakeFolders final : public UserDirectories {
 public:
  std::optional<std::string> lookup(std::string_view name) const override {
    if (name == "Home") return "/home/user";
    if (name == "Config") return "/home/user/.config";
    return std::nullopt;
  }
};

// Every group of the core over the fakes, with the state they share.
struct FakeCore {
  std::shared_ptr<const settings::Settings> settings;
  CoreGroupsState state;
  FakeDesktop desktop;
  FakeImageFiles images;
  FakeMenus menus;
  FakeFolders folders;
  std::vector<GroupService> services;

  FakeCore();
  CoreGroupsContext context() {
    return {*settings, state, desktop, images, menus, folders, "/work"};
  }
  // Runs "plugin:<group>|<command>" from the local page in "main" with
  // `body` as its JSON argument text; the reply (nullopt when it is parked).
  std::optional<bridge::Reply> call(std::string_view group, std::string_view command,
                                    std::string_view json_body);
};

}  // namespace corvane::core_groups::testing
