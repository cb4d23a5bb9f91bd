#pragma once

// The page command handler: the four download commands, by exact name.
//
// Threads: the handler is called on the event-loop thread and returns at
// once. Every file-system step of the four commands (the save, reading and
// forgetting the remembered folder, remembering a picked one) runs on
// `disk_queue`, which must run its tasks one at a time: so they happen in the
// order the calls arrived (numbered names follow call order, a save sees the
// folder as the calls before it left it) and a large save never holds up the
// window. `pick_download_dir` shows the picker from the calling thread
// without waiting for it; the choice goes to the queue when the user answers.
// Replies are sent from the queue's thread.

#include <string_view>

#include "bridge/bridge.h"
#include "bridge/task_runner.h"
#include "downloads/download_commands.h"

namespace corvane::bridge {

class DownloadCommandHandler {
 public:
  // `context` refers to services that outlive the handler; `disk_queue` runs
  // one task at a time and outlives the handler too.
  DownloadCommandHandler(downloads::DownloadContext context, TaskRunner& disk_queue);

  // The PageCommandHandler operation.
  bool operator()(PageCommandCall& call) const;

  static bool is_download_command(std::string_view name);

 private:
  downloads::DownloadContext context_;
  TaskRunner* disk_queue_;
};

}  // namespace corvane::bridge
