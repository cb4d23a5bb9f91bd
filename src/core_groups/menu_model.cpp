/*
 * Builds and checks the menu trees that pages edit. MenuNode objects nest through shared pointers
 * in each node's items. insert keeps Menu nodes out of item lists, keeps items out of leaf kinds
 * and refuses cycles. Kind names convert both ways through one table. default_menu copies the
 * settings' default menu bar into a Menu of Submenus whose items are all Predefined nodes named by
 * predefined_of. check_accelerator validates a string on its own and shares no state with the
 * tree.
 */
#include "core_groups/menu_model.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <utility>

#include "settings/app_menu_model.h"

namespace corvane::core_groups {
namespace {

// One table serves both directions: menu_kind_name searches it by kind, and menu_kind_from_name
// searches it by exact, case-sensitive name.
constexpr std::array<std::pair<MenuKind, std::string_view>, 6> kKindNames = {{
    {MenuKind::Menu, "Menu"},
    {MenuKind::Submenu, "Submenu"},
    {MenuKind::MenuItem, "MenuItem"},
    {MenuKind::Check, "Check"},
    {MenuKind::Icon, "Icon"},
    {MenuKind::Predefined, "Predefined"},
}};

// Every string predefined_of returns appears here, so items built by default_menu always pass
// is_predefined_item.
constexpr std::array<std::string_view, 14> kPredefined = {
    "Separator", "Copy", "Cut", "Paste", "SelectAll", "Undo", "Redo",
    "Minimize", "Maximize", "Fullscreen", "Hide", "CloseWindow", "Quit", "About"};

// Two names differ from their actions: ToggleFullScreen maps to Fullscreen and Zoom maps to
// Maximize. An action the switch does not list falls through to Separator.
std::string_view predefined_of(settings::MenuAction action) {
  using settings::MenuAction;
  switch (action) {
    case MenuAction::About: return "About";
    case MenuAction::Hide: return "Hide";
    case MenuAction::Quit: return "Quit";
    case MenuAction::CloseWindow: return "CloseWindow";
    case MenuAction::Undo: return "Undo";
    case MenuAction::Redo: return "Redo";
    case MenuAction::Cut: return "Cut";
    case MenuAction::Copy: return "Copy";
    case MenuAction::Paste: return "Paste";
    case MenuAction::SelectAll: return "SelectAll";
    case MenuAction::ToggleFullScreen: return "Fullscreen";
    case MenuAction::Minimize: return "Minimize";
    case MenuAction::Zoom: return "Maximize";
  }
  return "Separator";
}

// Compares with std::tolower, so letter folding follows the current C locale. The unsigned char
// cast keeps bytes above 127 from reaching tolower as negative values.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Falls back to MenuItem for a kind missing from the table, so messages built from it always get a
// name.
std::string_view menu_kind_name(MenuKind kind) {
  for (const auto& [known, name] : kKindNames) {
    if (known == kind) return name;
  }
  return "MenuItem";
}

// Any spelling not exactly in the table gives nothing, for example "menuitem".
std::optional<MenuKind> menu_kind_from_name(std::string_view name) {
  for (const auto& [kind, known] : kKindNames) {
    if (known == name) return kind;
  }
  return std::nullopt;
}

bool is_predefined_item(std::string_view name) {
  return std::find(kPredefined.begin(), kPredefined.end(), name) != kPredefined.end();
}

Result<void> MenuNode::insert(std::size_t position, std::shared_ptr<MenuNode> item) {
  // The checks run in this order, so a leaf node reports that it holds no items even when `item`
  // would also be refused.
  if (!holds_items()) return fail("a " + std::string(menu_kind_name(kind_)) + " holds no items");
  if (item->kind() == MenuKind::Menu) return fail("a Menu cannot be an item; use a Submenu");
  // Catches both `item` being this node and this node lying anywhere inside `item`'s subtree;
  // either would make the tree hold itself.
  if (item->contains(this)) return fail("a menu cannot contain itself");
  // position may equal items.size(), which appends: with 3 items, 3 is accepted and 4 is refused.
  if (position > items.size()) {
    return fail("position " + std::to_string(position) + " is past the end of the " +
                std::to_string(items.size()) + " items");
  }
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
  return {};
}

// Recurses depth-first through the whole subtree, so it ends only because insert keeps the tree
// free of cycles.
bool MenuNode::contains(const MenuNode* node) const {
  if (node == this) return true;
  return std::any_of(items.begin(), items.end(),
                     [node](const auto& item) { return item->contains(node); });
}

// Searches children depth-first, each subtree before later siblings, and never matches this node's
// own id. With duplicate ids, the first node in that order wins.
std::shared_ptr<MenuNode> MenuNode::find(std::string_view id) {
  for (const auto& item : items) {
    if (item->id() == id) return item;
    if (auto below = item->find(id)) return below;
  }
  return nullptr;
}

// new_id is called once per node: the menu first, then each submenu before its own items.
std::shared_ptr<MenuNode> default_menu(std::string_view package_name,
                                       const std::function<std::string()>& new_id) {
  auto menu = std::make_shared<MenuNode>(MenuKind::Menu, new_id());
  for (const settings::Submenu& source : settings::default_menu_bar(package_name).submenus) {
    auto submenu = std::make_shared<MenuNode>(MenuKind::Submenu, new_id());
    submenu->text = settings::display_label(source.title);
    for (const settings::MenuItem& entry : source.items) {
      auto item = std::make_shared<MenuNode>(MenuKind::Predefined, new_id());
      // A non-separator entry has its action dereferenced, so every such entry of the default menu
      // bar must carry one.
      item->predefined = entry.is_separator() ? "Separator" : predefined_of(*entry.action);
      item->text = settings::display_label(entry.label);
      submenu->items.push_back(std::move(item));
    }
    menu->items.push_back(std::move(submenu));
  }
  return menu;
}

// Splits on '+'. Every part before the last must be a modifier, matched ignoring case; the last
// must be non-empty and not a modifier. "CmdOrCtrl+Shift+S" passes, "Shift+" fails on its empty
// last part, "Ctrl+Shift" fails as naming no key, and "A+B" fails because A is not a modifier.
Result<void> check_accelerator(std::string_view accelerator) {
  static constexpr std::array<std::string_view, 11> kModifiers = {
      "Cmd", "Command", "Ctrl", "Control", "CmdOrCtrl", "CommandOrControl",
      "Shift", "Alt", "Option", "Super", "Meta"};
  std::size_t start = 0;
  bool key_seen = false;
  // The <= lets the loop see the empty part after a final '+'. It also treats an empty string as
  // one empty part, which fails.
  while (start <= accelerator.size()) {
    std::size_t end = accelerator.find('+', start);
    if (end == std::string_view::npos) end = accelerator.size();
    const std::string_view part = accelerator.substr(start, end - start);
    const bool last = end == accelerator.size();
    const bool modifier = std::any_of(kModifiers.begin(), kModifiers.end(), [&](auto m) {
      return equals_ignoring_case(m, part);
    });
    if (part.empty() || key_seen || (!last && !modifier)) {
      return fail("accelerator \"" + std::string(accelerator) +
                  "\" is not modifiers and one key joined by \"+\"");
    }
    // key_seen is set only on the last part. A modifier there leaves it false, so the input
    // reaches the no-key error below.
    if (last) key_seen = !modifier;
    start = end + 1;
  }
  if (!key_seen) return fail("accelerator \"" + std::string(accelerator) + "\" names no key");
  return {};
}

}  // namespace corvane::core_groups
