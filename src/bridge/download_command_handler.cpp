/*
 * Answers the download commands by exact name. Saving, reading the folder and resetting it run on
 * the calling thread and reply before handle returns. Picking a folder is posted to the runner and
 * replies from that task. Any other name is rejected with not_found_message.
 */
#include "bridge/download_command_handler.h"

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
  // A payload that does not decode rejects the call with the decoder's message before anything is
  // saved.
  auto arguments = args::decode(kSaveDownloadArgs, call.payload);
  if (!arguments) {
    return std::move(call.reply).reject(arguments.error());
  }
  // The save's error, if any, becomes the rejection; on success the page gets the saved path as a
  // string.
  auto path = downloads::save_download(context, arguments->filename, arguments->bytes.bytes());
  if (!path) {
    return std::move(call.reply).reject(path.error());
  }
  std::move(call.reply).resolve_string(*path);
}

}  // namespace

DownloadCommandHandler::DownloadCommandHandler(downloads::DownloadContext context,
                                               TaskRunner& runner)
    : context_(std::move(context)), runner_(&runner) {}

void DownloadCommandHandler::handle(std::string_view name, PageCommandCall call) {
  if (name == "save_download") {
    save(context_, call);
  } else if (name == "get_download_dir") {
    reply_folder(std::move(call.reply), downloads::get_download_dir(context_));
  } else if (name == "reset_download_dir") {
    downloads::reset_download_dir(context_);
    std::move(call.reply).resolve_null();
  } else if (name == "pick_download_dir") {
    // The task holds its own copy of the context and takes over the whole call, so the one reply
    // is sent from the runner's thread; `call` is moved-from after this line.
    runner_->post([context = context_, call = std::move(call)]() mutable {
      auto folder = downloads::pick_download_dir(context);
      if (!folder) {
        return std::move(call.reply).reject(folder.error());
      }
      reply_folder(std::move(call.reply), *folder);
    });
  } else {
    std::move(call.reply).reject(not_found_message(name));
  }
}

}  // namespace corvane::bridge
