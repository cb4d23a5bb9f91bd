/*
 * Builds the default menu bar as data and turns menu items' parts into text. Labels are stored
 * with "&" mnemonic markers. walk_label parses them into markers and shown characters for
 * mnemonic_label and display_label, and with_name escapes the package name so that the parser
 * shows it unchanged.
 */
#include "settings/app_menu_model.h"

#include <algorithm>
#include <utility>

namespace corvane::settings {
namespace {

Shortcut ctrl(std::string key) { return Shortcut{.ctrl = true, .key = std::move(key)}; }

MenuItem item(std::string label, MenuAction action, std::vector<Shortcut> shortcuts = {}) {
  return MenuItem{std::move(label), std::move(shortcuts), action};
}

// A default MenuItem has no action, which makes it a separator.
MenuItem separator() { return MenuItem{}; }

// The package name placed into a stored label: its own "&" are literal.
std::string with_name(std::string_view pattern, std::string_view name) {
  // Example: the name "A&B" becomes "A&&B", so the label shows "A&B" with no mnemonic.
  std::string escaped;
  for (const char c : name) {
    escaped += c;
    if (c == '&') escaped += '&';
  }
  std::string label(pattern);
  // The pattern must contain "{}"; only the first one is replaced.
  label.replace(label.find("{}"), 2, escaped);
  return label;
}

// Walks a stored label, calling `marker` for a mnemonic marker and `text` for
// each character shown.
template <class OnMarker, class OnText>
void walk_label(std::string_view stored, OnMarker marker, OnText text) {
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] != '&') {
      text(stored[i]);
    } else if (i + 1 < stored.size() && stored[i + 1] == '&') {
      text('&');
      ++i;
    } else {
      // A single "&", including one at the end, is a marker and shows nothing.
      marker();
    }
  }
}

}  // namespace

std::string_view menu_action_name(MenuAction action) {
  switch (action) {
    case MenuAction::About: return "about";
    case MenuAction::Hide: return "hide";
    case MenuAction::Quit: return "quit";
    case MenuAction::CloseWindow: return "close-window";
    case MenuAction::Undo: return "undo";
    case MenuAction::Redo: return "redo";
    case MenuAction::Cut: return "cut";
    case MenuAction::Copy: return "copy";
    case MenuAction::Paste: return "paste";
    case MenuAction::SelectAll: return "select-all";
    case MenuAction::ToggleFullScreen: return "toggle-fullscreen";
    case MenuAction::Minimize: return "minimize";
    case MenuAction::Zoom: return "zoom";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

std::string accelerator_text(const Shortcut& shortcut) {
  std::string text;
  // Modifiers always come in the order Control, Shift, Alt, Super. Example: the Redo shortcut
  // gives "<Control><Shift>z".
  if (shortcut.ctrl) text += "<Control>";
  if (shortcut.shift) text += "<Shift>";
  if (shortcut.alt) text += "<Alt>";
  if (shortcut.super) text += "<Super>";
  return text + shortcut.key;
}

const Submenu* MenuBar::find(std::string_view id) const {
  // Most submenus have empty ids, so an empty id is never matched.
  if (id.empty()) return nullptr;
  const auto found = std::find_if(submenus.begin(), submenus.end(), [id](const Submenu& s) { return s.id == id; });
  return found == submenus.end() ? nullptr : &*found;
}

MenuBar default_menu_bar(std::string_view package_name) {
  // Linux has no system Services menu and no way to hide other applications,
  // so those two entries of the usual application submenu have no place here.
  Submenu application{std::string(package_name), "", {
      item(with_name("About {}", package_name), MenuAction::About),
      separator(),
      item(with_name("Hide {}", package_name), MenuAction::Hide, {ctrl("h")}),
      separator(),
      item(with_name("Quit {}", package_name), MenuAction::Quit, {ctrl("q")}),
  }};
  // The File and Window submenus both carry Close Window with Ctrl+W.
  Submenu file{"File", "", {
      item("C&lose Window", MenuAction::CloseWindow, {ctrl("w")}),
  }};
  Submenu edit{"Edit", "", {
      item("Undo", MenuAction::Undo, {ctrl("z")}),
      item("Redo", MenuAction::Redo, {Shortcut{.ctrl = true, .shift = true, .key = "z"}}),
      separator(),
      item("Cu&t", MenuAction::Cut, {ctrl("x")}),
      item("&Copy", MenuAction::Copy, {ctrl("c")}),
      item("&Paste", MenuAction::Paste, {ctrl("v")}),
      item("Select &All", MenuAction::SelectAll, {ctrl("a")}),
  }};
  Submenu view{"View", "", {
      item("Toggle Full Screen", MenuAction::ToggleFullScreen,
           {Shortcut{.ctrl = true, .super = true, .key = "f"}, Shortcut{.key = "F11"}}),
  }};
  // Only the Window and Help submenus get ids, so those two are the only ones find can return.
  Submenu window{"Window", std::string(kWindowSubmenuId), {
      item("&Minimize", MenuAction::Minimize, {ctrl("m")}),
      item("Zoom", MenuAction::Zoom),
      separator(),
      item("C&lose Window", MenuAction::CloseWindow, {ctrl("w")}),
  }};
  Submenu help{"Help", std::string(kHelpSubmenuId), {}};
  // The vector's order is the menu bar's order from left to right.
  return MenuBar{{std::move(application), std::move(file), std::move(edit), std::move(view), std::move(window),
                  std::move(help)}};
}

std::string mnemonic_label(std::string_view stored_label) {
  std::string out;
  walk_label(
      stored_label, [&out] { out += '_'; },
      [&out](char c) {
        out += c;
        // The toolkit reads "_" as a marker, so a literal one is doubled. Example: "Cu&t" gives
        // "Cu_t", and "a_b" gives "a__b".
        if (c == '_') out += '_';
      });
  return out;
}

std::string display_label(std::string_view stored_label) {
  std::string out;
  // Markers are dropped and "&&" is shown as "&". Example: "C&lose Window" gives "Close Window".
  walk_label(stored_label, [] {}, [&out](char c) { out += c; });
  return out;
}

}  // namespace corvane::settings
