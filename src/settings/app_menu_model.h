#pragma once

// The default application menu as plain data: submenus of items, each item a
// label, its keyboard shortcuts and the action it performs. The window layer
// turns it into the toolkit's menu bar; nothing here draws anything.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::settings {

enum class MenuAction {
  About,             // the standard about panel: package name and version
  Hide,              // hide the application (minimise its window)
  Quit,              // end the application with status 0
  CloseWindow,       // close the front window
  Undo,              // editing actions go to the focused element
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  ToggleFullScreen,  // window actions go to the front window
  Minimize,
  Zoom,              // maximise, or restore when maximised
};

// Stable lower-case name of an action ("close-window", "select-all").
std::string_view menu_action_name(MenuAction action);

struct Shortcut {
  bool ctrl = false;   // stands for the Command key of the original layout
  bool shift = false;
  bool alt = false;
  bool super = false;
  std::string key;  // a key name: "q", "F11"

  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// The shortcut in the toolkit's accelerator syntax, e.g. "<Control><Shift>z".
std::string accelerator_text(const Shortcut& shortcut);

struct MenuItem {
  std::string label;  // "&" marks the mnemonic letter; "&&" is a literal "&"
  std::vector<Shortcut> shortcuts;
  std::optional<MenuAction> action;  // empty for a separator

  bool is_separator() const { return !action.has_value(); }
};

struct Submenu {
  std::string title;
  std::string id;  // fixed internal identifier, never shown; empty for most
  std::vector<MenuItem> items;
};

struct MenuBar {
  std::vector<Submenu> submenus;

  // The submenu with the internal identifier `id`, or nullptr.
  const Submenu* find(std::string_view id) const;
};

inline constexpr std::string_view kWindowSubmenuId = "corvane.window-menu";
inline constexpr std::string_view kHelpSubmenuId = "corvane.help-menu";

// The default menu bar, naming the application `package_name`.
MenuBar default_menu_bar(std::string_view package_name);

// A stored label in the toolkit's mnemonic syntax: "&" marker becomes "_",
// "&&" becomes "&", and a literal "_" is doubled.
std::string mnemonic_label(std::string_view stored_label);

// A stored label as the user reads it, without markers.
std::string display_label(std::string_view stored_label);

}  // namespace corvane::settings
