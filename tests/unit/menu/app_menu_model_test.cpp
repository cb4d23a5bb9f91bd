/*
 * Checks the default menu bar built from an app name. It has six titled submenus whose items hold
 * a stored label with "&" mnemonic markers, zero or more shortcuts and an action; separators are
 * items with no label and no shortcut. describe flattens a submenu into one string per item using
 * display_label, accelerator_text and menu_action_name, so a whole submenu compares in one
 * assertion. Other tests cover lookup by fixed submenu id, an app name that contains marker
 * characters, and the label and accelerator formatters on their own.
 */
#include "settings/app_menu_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::settings {
namespace {

// One line per item: the label as the user reads it (or "---"), then its
// accelerators; the action name follows a colon.
std::vector<std::string> describe(const Submenu& submenu) {
  std::vector<std::string> lines;
  for (const MenuItem& item : submenu.items) {
    // A separator holding a label or a shortcut fails here instead of silently showing as "---".
    if (item.is_separator()) {
      EXPECT_TRUE(item.label.empty());
      EXPECT_TRUE(item.shortcuts.empty());
      lines.emplace_back("---");
      continue;
    }
    std::string line = display_label(item.label);
    for (const Shortcut& shortcut : item.shortcuts) line += " " + accelerator_text(shortcut);
    // Every non-separator item must carry an action, because it is read here without a check.
    line += " :" + std::string(menu_action_name(*item.action));
    lines.push_back(line);
  }
  return lines;
}

TEST(DefaultMenuBar, SixSubmenusWithTheirItemsInOrder) {
  const MenuBar bar = default_menu_bar("Corvane");
  ASSERT_EQ(bar.submenus.size(), 6u);
  std::vector<std::string> titles;
  for (const Submenu& submenu : bar.submenus) titles.push_back(submenu.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Corvane", "File", "Edit", "View", "Window", "Help"}));

  using Lines = std::vector<std::string>;
  // Labels appear with markers removed. The app name fills the first submenu's title and its
  // About, Hide and Quit labels.
  EXPECT_EQ(describe(bar.submenus[0]), (Lines{"About Corvane :about", "---", "Hide Corvane <Control>h :hide", "---",
                                              "Quit Corvane <Control>q :quit"}));
  EXPECT_EQ(describe(bar.submenus[1]), (Lines{"Close Window <Control>w :close-window"}));
  EXPECT_EQ(describe(bar.submenus[2]),
            (Lines{"Undo <Control>z :undo", "Redo <Control><Shift>z :redo", "---", "Cut <Control>x :cut",
                   "Copy <Control>c :copy", "Paste <Control>v :paste", "Select All <Control>a :select-all"}));
  // Full screen has two shortcuts, listed in stored order: the Control+Super chord first, then
  // bare F11.
  EXPECT_EQ(describe(bar.submenus[3]),
            (Lines{"Toggle Full Screen <Control><Super>f F11 :toggle-fullscreen"}));
  EXPECT_EQ(describe(bar.submenus[4]), (Lines{"Minimize <Control>m :minimize", "Zoom :zoom", "---",
                                              "Close Window <Control>w :close-window"}));
  // Help exists as a submenu but starts with no items.
  EXPECT_TRUE(bar.submenus[5].items.empty());
}

TEST(DefaultMenuBar, NoEntriesWithoutALinuxCounterpart) {
  for (const Submenu& submenu : default_menu_bar("Corvane").submenus) {
    for (const MenuItem& item : submenu.items) {
      EXPECT_EQ(item.label.find("Services"), std::string::npos);
      EXPECT_EQ(item.label.find("Hide Others"), std::string::npos);
    }
  }
}

TEST(DefaultMenuBar, StoredLabelsCarryTheirMnemonics) {
  const MenuBar bar = default_menu_bar("Corvane");
  std::vector<std::string> marked;
  for (const Submenu& submenu : bar.submenus) {
    for (const MenuItem& item : submenu.items) {
      if (item.label.find('&') != std::string::npos) marked.push_back(item.label);
    }
  }
  // Order is submenu order, then item order. The close-window label appears twice because it sits
  // in both File and Window, each time with the same marker.
  EXPECT_EQ(marked, (std::vector<std::string>{"C&lose Window", "Cu&t", "&Copy", "&Paste", "Select &All", "&Minimize",
                                              "C&lose Window"}));
}

TEST(DefaultMenuBar, WindowAndHelpFoundByTheirFixedIds) {
  const MenuBar bar = default_menu_bar("Corvane");
  // Ids are separate from titles: the visible titles "Window" and "File" and the empty string find
  // nothing below.
  ASSERT_NE(bar.find(kWindowSubmenuId), nullptr);
  ASSERT_NE(bar.find(kHelpSubmenuId), nullptr);
  EXPECT_EQ(bar.find(kWindowSubmenuId)->title, "Window");
  EXPECT_EQ(bar.find(kHelpSubmenuId)->title, "Help");
  EXPECT_EQ(bar.find(""), nullptr);
  EXPECT_EQ(bar.find("File"), nullptr);
  EXPECT_EQ(bar.find("Window"), nullptr);
}

TEST(DefaultMenuBar, CloseWindowTwiceWithOneShortcut) {
  const MenuBar bar = default_menu_bar("Corvane");
  std::vector<const MenuItem*> close_items;
  for (const Submenu& submenu : bar.submenus) {
    for (const MenuItem& item : submenu.items) {
      if (item.action == MenuAction::CloseWindow) close_items.push_back(&item);
    }
  }
  // Exactly two items carry the close action; both must share one label and one shortcut set, so
  // Control+W means the same thing in both menus.
  ASSERT_EQ(close_items.size(), 2u);
  EXPECT_EQ(close_items[0]->shortcuts, close_items[1]->shortcuts);
  EXPECT_EQ(close_items[0]->label, close_items[1]->label);
}

TEST(DefaultMenuBar, NameWithMarkersStaysLiteral) {
  // The submenu title keeps the raw name. display_label gives the name back unchanged, and
  // mnemonic_label doubles its underscore so that it is not read as a mnemonic marker.
  const MenuBar bar = default_menu_bar("R&D_Tool");
  EXPECT_EQ(bar.submenus[0].title, "R&D_Tool");
  const std::string& about = bar.submenus[0].items[0].label;
  EXPECT_EQ(display_label(about), "About R&D_Tool");
  EXPECT_EQ(mnemonic_label(about), "About R&D__Tool");
}

TEST(MnemonicLabel, AmpersandBecomesUnderscore) {
  struct Case {
    const char* stored;
    const char* mnemonic;
    const char* shown;
  };
  // A single "&" becomes "_" in the mnemonic form and is dropped for display. "&&" is a literal
  // ampersand. An existing "_" doubles in the mnemonic form, and a trailing "&" with nothing after
  // it still becomes "_".
  const Case cases[] = {
      {"&Copy", "_Copy", "Copy"},
      {"Cu&t", "Cu_t", "Cut"},
      {"Select &All", "Select _All", "Select All"},
      {"C&lose Window", "C_lose Window", "Close Window"},
      {"Zoom", "Zoom", "Zoom"},
      {"Fish && Chips", "Fish & Chips", "Fish & Chips"},
      {"snake_case", "snake__case", "snake_case"},
      {"trailing&", "trailing_", "trailing"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mnemonic_label(c.stored), c.mnemonic) << c.stored;
    EXPECT_EQ(display_label(c.stored), c.shown) << c.stored;
  }
}

TEST(AcceleratorText, ModifiersInFixedOrder) {
  // With no modifier only the key shows. Set modifiers print as Control, Shift, Alt, Super in that
  // order, followed by the key.
  EXPECT_EQ(accelerator_text({.key = "F11"}), "F11");
  EXPECT_EQ(accelerator_text({.ctrl = true, .shift = true, .alt = true, .super = true, .key = "x"}),
            "<Control><Shift><Alt><Super>x");
}

}  // namespace
}  // namespace corvane::settings
