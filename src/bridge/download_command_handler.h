#pragma once

// The page command handler: the four download commands, by exact name.
// `save_download`, `get_download_dir` and `reset_download_dir` run to their
// reply on the calling (event-loop) thread; `pick_download_dir` moves the call
// to the shared task runner and returns at once, since the folder picker it
// waits for is shown by the event-loop thread.

#include <string_view>

#include "bridge/bridge.h"
#include "bridge/task_runner.h"
#include "downloads/download_commands.h"

namespace corvane::bridge {

class DownloadCommandHandler {
 public:
  // `context` refers to services that outlive the handler.
  DownloadCommandHandler(downloads::DownloadContext context, TaskRunner& runner);

  // The PageCommandHandler operation.
  bool operator()(PageCommandCall& call) const;

  static bool is_download_command(std::string_view name);

 private:
  downloads::DownloadContext context_;
  TaskRunner* runner_;
};

}  // namespace corvane::bridge
