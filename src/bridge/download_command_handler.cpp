#include "bridge/download_command_handler.h"

#include <memory>

#include "bridge/bridge.h"
#include "bridge/save_download_args.h"

namespace corvane::bridge {
namespace {

void reply_folder(ReplyHandle reply, const std::optional<std::string>& folder) {
  if (folder) {
    std::move(reply).resolve_string(*folder);
  } else {
    std::move(reply).resolve_null();
  }
}

void save(const downloads::DownloadContext& context, PageCommandCall& call) {
  auto arguments = args::decode(kSaveDownloadArgs, call.payload);
  if (!arguments) {
    return std::move(call.reply).reject(arguments.error());
  }
  auto path = downloads::save_download(context, arguments->filename, arguments->bytes.bytes());
  if (!path) {
    return std::move(call.reply).reject(path.error());
  }
  std::move(call.reply).resolve_string(*path);
}

void get_folder(const downloads::DownloadContext& context, PageCommandCall& call) {
  reply_folder(std::move(call.reply), downloads::get_download_dir(context));
}

void reset_folder(const downloads::DownloadContext& context, PageCommandCall& call) {
  downloads::reset_download_dir(context);
  std::move(call.reply).resolve_null();
}

// Shows the picker; once the user answers, remembers the choice on the queue.
void pick_folder(const downloads::DownloadContext& context, TaskRunner& disk_queue,
                 PageCommandCall& call) {
  // The picker's callback must be copyable; the reply is not.
  auto reply = std::make_shared<ReplyHandle>(std::move(call.reply));
  context.picker.pick_folder(
      [context, &disk_queue, reply](std::optional<std::string> chosen) mutable {
        disk_queue.post([context, reply, chosen = std::move(chosen)]() mutable {
          auto folder = downloads::remember_picked_dir(context, std::move(chosen));
          if (!folder) return std::move(*reply).reject(folder.error());
          reply_folder(std::move(*reply), *folder);
        });
      });
}

}  // namespace

DownloadCommandHandler::DownloadCommandHandler(downloads::DownloadContext context,
                                               TaskRunner& disk_queue)
    : context_(std::move(context)), disk_queue_(&disk_queue) {}

void DownloadCommandHandler::handle(std::string_view name, PageCommandCall call) {
  void (*step)(const downloads::DownloadContext&, PageCommandCall&) = nullptr;
  if (name == "save_download") {
    step = save;
  } else if (name == "get_download_dir") {
    step = get_folder;
  } else if (name == "reset_download_dir") {
    step = reset_folder;
  } else if (name == "pick_download_dir") {
    return pick_folder(context_, *disk_queue_, call);
  } else {
    return std::move(call.reply).reject(not_found_message(name));
  }
  disk_queue_->post(
      [context = context_, step, call = std::move(call)]() mutable { step(context, call); });
}

}  // namespace corvane::bridge
