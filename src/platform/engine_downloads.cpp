#include "platform/engine_downloads.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace corvane::platform {

struct EngineDownloads::Transfer {
  EngineDownloads& owner;
  GObjectPtr<WebKitDownload> download;
  std::unique_ptr<downloads::WebDownload> store;
  std::vector<SignalConnection> connections;
};

EngineDownloads::EngineDownloads(WebKitNetworkSession* session, WebKitWebView* web_view,
                                 downloads::WebDownloadServices services,
                                 bridge::TaskRunner& disk_queue)
    : web_view_(web_view),
      services_(std::move(services)),
      disk_queue_(disk_queue),
      started_(connect_signal(session, "download-started", &on_started, this)) {}

EngineDownloads::~EngineDownloads() {
  started_.disconnect();
  // Transfers still running end with the shell: cancelled, unheard, and
  // their temporary files removed as `running` goes.
  std::vector<std::unique_ptr<Transfer>> running = std::move(transfers_);
  for (const auto& transfer : running) {
    transfer->connections.clear();
    webkit_download_cancel(transfer->download.get());
  }
}

void EngineDownloads::on_started(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
  auto* self = static_cast<EngineDownloads*>(data);
  if (webkit_download_get_web_view(download) != self->web_view_) return;
  auto* raw = new Transfer{*self, GObjectPtr<WebKitDownload>::retain(download),
                           std::make_unique<downloads::WebDownload>(self->services_), {}};
  self->transfers_.emplace_back(raw);
  raw->connections.push_back(
      connect_signal(download, "decide-destination", &on_decide_destination, raw));
  raw->connections.push_back(connect_signal(download, "failed", &on_failed, raw));
  raw->connections.push_back(connect_signal(download, "finished", &on_finished, raw));
}

gboolean EngineDownloads::on_decide_destination(WebKitDownload* download,
                                                const char* suggested_name, gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  const std::optional<std::string> destination =
      transfer->store->destination(suggested_name != nullptr ? suggested_name : "");
  if (!destination) {
    // Ends in "failed" and "finished", which may delete `transfer`.
    webkit_download_cancel(download);
    return TRUE;
  }
  // The destination is an empty file made for this transfer alone; the
  // engine refuses to write into an existing file unless allowed.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, destination->c_str());
  return TRUE;
}

void EngineDownloads::on_failed(WebKitDownload*, GError* error, gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  const bool cancelled =
      g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
  transfer->store->failed(error->message, cancelled);
}

void EngineDownloads::on_finished(WebKitDownload*, gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  // The last step may copy the whole file (on file systems without links):
  // off the main thread, in turn with the page's own saves.
  transfer->owner.disk_queue_.post(
      [store = std::move(transfer->store)] { store->finished(); });
  // Let go of the download once this emission is over: ours may be the last
  // reference to it.
  auto& transfers = transfer->owner.transfers_;
  const auto held = std::find_if(transfers.begin(), transfers.end(),
                                 [transfer](const auto& each) { return each.get() == transfer; });
  if (held == transfers.end()) return;
  held->release();
  transfers.erase(held);
  g_idle_add_once([](gpointer done) { delete static_cast<Transfer*>(done); }, transfer);
}

}  // namespace corvane::platform
