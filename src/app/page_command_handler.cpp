#include <memory>

#include "app/shell_parts.h"
#include "bridge/download_command_handler.h"
#include "bridge/task_runner.h"
#include "downloads/user_folders.h"
#include "platform/gtk_folder_picker.h"

namespace corvane::app {

// The four download commands (bridge/download_command_handler.h), with the
// per-user folders, the folder picker and the one worker that does their disk
// work, for the whole run.
PageCommandHandler shell_command_handler() {
  struct Services {
    downloads::UserFolders folders;
    platform::GtkFolderPicker picker;
    // Last, so it is gone (its queued saves finished) before what they use.
    bridge::TaskRunner disk_queue{1};
  };
  auto services = std::make_shared<Services>();
  bridge::DownloadCommandHandler handler(
      downloads::DownloadContext{services->folders, services->picker,
                                 settings::compiled_build_values().app_id},
      services->disk_queue);
  return [services, handler](bridge::PageCommandCall& call) { return handler(call); };
}

}  // namespace corvane::app
