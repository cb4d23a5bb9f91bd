#pragma once

// The service of the shell's own commands: the four download commands, by
// exact name; any other name is answered "Command <name> not found".
// `save_download`, `get_download_dir` and `reset_download_dir` run to their
// reply on the calling (event-loop) thread; `pick_download_dir` moves the call
// to the shared task runner and returns at once, since the folder picker it
// waits for is shown by the event-loop thread.

#include <string_view>

#include "bridge/command_service.h"
#include "bridge/task_runner.h"
#include "downloads/download_commands.h"

namespace corvane::bridge {

class DownloadCommandHandler final : public CommandService {
 public:
  // `context` refers to services that outlive the handler.
  DownloadCommandHandler(downloads::DownloadContext context, TaskRunner& runner);

  void handle(std::string_view command, PageCommandCall call) override;

 private:
  downloads::DownloadContext context_;
  TaskRunner* runner_;
};

}  // namespace corvane::bridge
