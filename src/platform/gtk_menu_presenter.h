#pragma once

// Pages' menus on GTK (core_groups::MenuPresenter): a menu becomes a GMenu
// whose items activate actions of the application; predefined items use the
// default menu's own actions, the others get actions of their own, made anew
// each time a menu is shown (the previous ones are removed). Main thread only.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_groups/desktop_interfaces.h"
#include "core_groups/menu_model.h"
#include "platform/main_window.h"

namespace corvane::platform {

class GtkMenuPresenter final : public core_groups::MenuPresenter {
 public:
  // `activated` runs when the user picks a page's item (a check item has
  // already flipped its mark).
  using Activated = std::function<void(const core_groups::MenuNode& item)>;
  GtkMenuPresenter(GtkApplication* application, MainWindow& main_window, Activated activated);
  ~GtkMenuPresenter() override;
  GtkMenuPresenter(const GtkMenuPresenter&) = delete;
  GtkMenuPresenter& operator=(const GtkMenuPresenter&) = delete;

  void set_menu_bar(const core_groups::MenuNode& menu) override;
  Result<void> popup(const core_groups::MenuNode& menu, std::string_view window_label,
                     std::optional<std::pair<double, double>> at) override;

  struct Actions;  // the actions of one shown menu

 private:
  GMenu* build(const core_groups::MenuNode& menu, Actions& actions);

  GtkApplication* application_;
  MainWindow& main_;
  Activated activated_;
  std::unique_ptr<Actions> menu_bar_actions_;
  std::unique_ptr<Actions> popup_actions_;
};

// "CmdOrCtrl+Shift+S" in GTK's accelerator syntax ("<Control><Shift>s").
std::string gtk_accelerator(std::string_view accelerator);

}  // namespace corvane::platform
