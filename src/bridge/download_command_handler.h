#pragma once

// The service of the shell's own commands: the four download commands, by
// exact name; any other name is answered "Command <name> not found".
//
// Threads: `handle` is called on the event-loop thread and returns at once.
// Every file-system step of the four commands (the save, reading and
// forgetting the remembered folder, remembering a picked one) runs on
// `disk_queue`, which must run its tasks one at a time: so they happen in the
// order the calls arrived (numbered names follow call order, a save sees the
// folder as the calls before it left it) and a large save never holds up the
// window. `pick_download_dir` shows the picker from the calling thread
// without waiting for it; the choice goes to the queue when the user answers.
// Replies are sent from the queue's thread.

#include <string_view>

#include "bridge/command_service.h"
#include "bridge/task_runner.h"
#include "downloads/download_commands.h"

namespace corvane::bridge {

class DownloadCommandHandler final : public CommandService {
 public:
  // `context` refers to services that outlive the handler; `disk_queue` runs
  // one task at a time and outlives the handler too.
  DownloadCommandHandler(downloads::DownloadContext context, TaskRunner& disk_queue);

  void handle(std::string_view command, PageCommandCall call) override;

 private:
  downloads::DownloadContext context_;
  TaskRunner* disk_queue_;
};

}  // namespace corvane::bridge
