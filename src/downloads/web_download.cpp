/*
 * Drives one engine-managed download through a temporary file. destination() cleans the name,
 * resolves the folder and creates the hidden file, and failed() records a stop with its first
 * reason. finished() either gives the temporary its final name and posts a success notice, or
 * removes the file and posts the recorded failure. A set temporary_name_ marks the file as ours:
 * while it is set, discard_temporary(), and thus the destructor, unlinks it.
 */
#include "downloads/web_download.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "downloads/download_folder.h"
#include "downloads/file_names.h"
#include "downloads/new_file_writer.h"
#include "downloads/unicode_text.h"

namespace corvane::downloads {

WebDownload::~WebDownload() { discard_temporary(); }

std::optional<std::string> WebDownload::destination(std::string_view suggested_name) {
  // A second call, or one after finished, gets no path, so a download has at most one temporary
  // file.
  if (over_ || temporary_name_) return std::nullopt;
  name_ = clean_file_name(suggested_name);
  Result<std::string> folder = download_folder(services_.folders, services_.app_id);
  if (!folder) {
    failure_ = folder.error();
    return std::nullopt;
  }
  folder_ = std::move(folder).value();
  Result<std::string> temporary = create_temporary_file(folder_);
  if (!temporary) {
    failure_ = "Pisanje nije uspelo: " + temporary.error();
    return std::nullopt;
  }
  temporary_name_ = std::move(temporary).value();
  // The engine writes from a process of its own, whose working folder may
  // not be ours.
  std::error_code no_working_folder;
  std::filesystem::path path = std::filesystem::absolute(temporary_path(), no_working_folder);
  if (no_working_folder) {
    discard_temporary();
    failure_ = "Pisanje nije uspelo: " + no_working_folder.message();
    return std::nullopt;
  }
  return std::move(path).native();
}

void WebDownload::failed(std::string_view reason, bool cancelled) {
  stopped_ = true;
  // Only the first non-cancelled reason is kept, and one already set by destination wins. A
  // cancellation stops the download silently.
  if (!failure_ && !cancelled) failure_ = std::string(reason);
}

void WebDownload::finished() {
  if (over_) return;
  over_ = true;
  // A download whose destination was never asked ends here with no file, and with no notice unless
  // a failure was recorded.
  if (stopped_ || failure_ || !temporary_name_) {
    discard_temporary();
    if (failure_) tell_failure(*failure_);
    return;
  }
  // The temporary name is gone after this, whatever the outcome.
  const std::string temporary = *std::exchange(temporary_name_, std::nullopt);
  Result<std::string> named = name_complete_file(folder_, temporary, name_);
  if (!named) {
    tell_failure("Pisanje nije uspelo: " + named.error());
    return;
  }
  services_.notifier.post({.title = to_utf8_lossy(*named),
                           .body = to_utf8_lossy(folder_),
                           .sound = std::nullopt});
}

void WebDownload::discard_temporary() {
  if (!temporary_name_) return;
  ::unlink(temporary_path().c_str());
  temporary_name_.reset();
}

std::string WebDownload::temporary_path() const {
  // Joins with one slash: "/home/u/Downloads" and ".x.tmp" give "/home/u/Downloads/.x.tmp".
  // Requires temporary_name_ to be set.
  return folder_ + (folder_.ends_with('/') ? "" : "/") + *temporary_name_;
}

void WebDownload::tell_failure(const std::string& reason) const {
  const std::string_view name = name_.empty() ? kDefaultFileName : std::string_view(name_);
  services_.notifier.post({.title = to_utf8_lossy(name),
                           .body = "Preuzimanje nije uspelo: " + reason,
                           .sound = std::nullopt});
}

}  // namespace corvane::downloads
