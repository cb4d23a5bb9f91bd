#pragma once

// Menus that pages build: a menu (a menu bar or a pop-up) holds items and
// submenus; a submenu holds the same; an item is plain, a check item, an item
// with an icon, or a predefined item that does a standard thing (copy, quit,
// a separator...). Plain data; the platform's MenuPresenter shows it.

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "core_groups/channels.h"
#include "core_groups/image.h"

namespace corvane::core_groups {

enum class MenuKind { Menu, Submenu, MenuItem, Check, Icon, Predefined };

// "Menu", "Submenu", "MenuItem", "Check", "Icon", "Predefined".
std::string_view menu_kind_name(MenuKind kind);
std::optional<MenuKind> menu_kind_from_name(std::string_view name);

// The predefined items: "Separator", "Copy", "Cut", "Paste", "SelectAll",
// "Undo", "Redo", "Minimize", "Maximize", "Fullscreen", "Hide", "CloseWindow",
// "Quit", "About". Each names the default menu's action of the same job.
bool is_predefined_item(std::string_view name);

class MenuNode {
 public:
  MenuNode(MenuKind kind, std::string id) : kind_(kind), id_(std::move(id)) {}

  MenuKind kind() const { return kind_; }
  const std::string& id() const { return id_; }
  bool holds_items() const { return kind_ == MenuKind::Menu || kind_ == MenuKind::Submenu; }

  std::string text;
  bool enabled = true;
  std::optional<bool> checked;              // check items only
  std::optional<std::string> accelerator;   // "CmdOrCtrl+Shift+S"
  std::shared_ptr<const Image> icon;        // icon items only
  std::string predefined;                   // predefined items only
  std::optional<ChannelId> activations;     // where clicks are sent: the item's id
  std::vector<std::shared_ptr<MenuNode>> items;

  // Inserts `item` at `position` (at most items.size()). Refused when `item`
  // is a menu (only submenus nest), when this node holds no items, or when it
  // would contain itself.
  Result<void> insert(std::size_t position, std::shared_ptr<MenuNode> item);
  // True when `node` is this or lies anywhere below it.
  bool contains(const MenuNode* node) const;
  // The node with `id` here or below, or nullptr.
  std::shared_ptr<MenuNode> find(std::string_view id);

 private:
  MenuKind kind_;
  std::string id_;
};

// The default application menu as a page-editable menu of predefined items.
std::shared_ptr<MenuNode> default_menu(std::string_view package_name,
                                       const std::function<std::string()>& new_id);

// Checks an accelerator such as "CmdOrCtrl+Shift+S": modifiers (Cmd, Ctrl,
// Control, CmdOrCtrl, CommandOrControl, Shift, Alt, Option, Super, Meta) and
// one key, joined by "+".
Result<void> check_accelerator(std::string_view accelerator);

}  // namespace corvane::core_groups
