#pragma once

// The command groups of the opener, deep-link and dialog features. The
// permission set grants no page any of their commands: they answer what the
// shell's own code may ask of them, and every other command of theirs is
// "Command <command> not found".
//   opener     open_url {url}: hands the address to the desktop's opener
//   deep-link  get_current: the links the shell was last handed, or null;
//              is_registered {protocol}: whether the shell handles that scheme
//   dialog     message {message, title?}: a message box over the main window,
//              answered once it is closed

// A group whose feature offers no service is not registered (nullptr).

#include <memory>

#include "bridge/command_service.h"
#include "navigation/deep_links.h"
#include "navigation/opener.h"
#include "platform/main_window.h"

namespace corvane::app {

std::shared_ptr<bridge::CommandService> opener_service(std::shared_ptr<navigation::Opener> opener);
std::shared_ptr<bridge::CommandService> deep_link_service(
    std::shared_ptr<const navigation::DeepLinks> links);
// Main thread, like the window it shows its messages over.
std::shared_ptr<bridge::CommandService> dialog_service(platform::MainWindow& window);

}  // namespace corvane::app
