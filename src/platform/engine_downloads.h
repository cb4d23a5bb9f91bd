#pragma once

// Hands every download that one web view starts (a link with a download
// attribute, an attachment response, a blob: or data: link) to the download
// store (downloads/web_download.h) instead of the engine's default, which
// would save it silently into the desktop's Downloads folder or the home
// folder. Only the engine's signals are wired here. Main thread only.

#include <webkit/webkit.h>

#include <memory>
#include <vector>

#include "bridge/task_runner.h"
#include "downloads/web_download.h"
#include "platform/gobject_ptr.h"

namespace corvane::platform {

class EngineDownloads {
 public:
  // `session` is the web view's network session. `services` and
  // `disk_queue` (one worker, which names the finished files) outlive this;
  // the queue runs its last tasks before `services` go.
  EngineDownloads(WebKitNetworkSession* session, WebKitWebView* web_view,
                  downloads::WebDownloadServices services, bridge::TaskRunner& disk_queue);
  EngineDownloads(const EngineDownloads&) = delete;
  EngineDownloads& operator=(const EngineDownloads&) = delete;
  // Cancels the transfers still running and removes their temporary files,
  // without notifications.
  ~EngineDownloads();

 private:
  struct Transfer;

  static void on_started(WebKitNetworkSession* session, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, const char* suggested_name,
                                        gpointer transfer);
  static void on_failed(WebKitDownload* download, GError* error, gpointer transfer);
  static void on_finished(WebKitDownload* download, gpointer transfer);

  WebKitWebView* web_view_;
  downloads::WebDownloadServices services_;
  bridge::TaskRunner& disk_queue_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  SignalConnection started_;
};

}  // namespace corvane::platform
