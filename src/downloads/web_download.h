#pragma once

// A download that the web view transfers by itself (a link with a download
// attribute, an attachment response, a blob: or data: link). It lands where
// the page's saved files land, under a name cleaned and numbered the same
// way; the engine writes it into a hidden temporary file there, which gets
// its final name only once complete, so a half-written file never carries
// it and nothing is overwritten. The user hears of the outcome through a
// desktop notification; nothing asks a question.
//
// The platform layer feeds one object per transfer the engine's events, in
// the engine's order: `destination`, then `failed` if it fails, then
// `finished`. Main thread (any one thread).

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/notifier.h"
#include "downloads/user_folders.h"

namespace corvane::downloads {

// What every such download works with. Each download keeps a copy; what it
// refers to outlives the downloads.
struct WebDownloadServices {
  const UserFolders& folders;
  std::string app_id;  // names the configuration folder of the remembered folder
  Notifier& notifier;
};

class WebDownload {
 public:
  explicit WebDownload(WebDownloadServices services) : services_(std::move(services)) {}
  // Removes the temporary file of a transfer that never finished.
  ~WebDownload();
  WebDownload(const WebDownload&) = delete;
  WebDownload& operator=(const WebDownload&) = delete;

  // Where the engine writes `suggested_name`: the absolute path of a new,
  // empty hidden file in the download folder (the remembered one, else the desktop's Downloads
  // folder). Nothing when none can be made; the transfer must then be
  // cancelled, and `finished` tells the user why.
  std::optional<std::string> destination(std::string_view suggested_name);

  // The transfer broke, with the engine's text `reason`; `cancelled` when it
  // was stopped on purpose (by the shell itself, or the web view closing
  // down), which is no news for the user.
  void failed(std::string_view reason, bool cancelled);

  // The transfer is over. A complete one gets its final name and the user is
  // told its name and folder; otherwise whatever was written is removed and
  // the user is told the reason. Later calls do nothing.
  void finished();

 private:
  std::string temporary_path() const;  // as bytes, for the engine
  void discard_temporary();
  void tell_failure(const std::string& reason) const;

  const WebDownloadServices services_;
  std::string folder_;
  std::string name_;  // cleaned; numbered at the end when taken
  std::optional<std::string> temporary_name_;
  std::optional<std::string> failure_;
  bool stopped_ = false;
  bool over_ = false;
};

}  // namespace corvane::downloads
