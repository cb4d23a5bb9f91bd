/*
 * Parses user-dirs.dirs text. user_dir_entry splits it at newlines and asks line_entry about each
 * line, keeping the last match, so a later line for the key overrides earlier ones.
 */
#include "downloads/user_dirs_file.h"

#include <string>

namespace corvane::downloads {
namespace {

void skip_blanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// The folder one line names for `key`, or nothing.
std::optional<std::filesystem::path> line_entry(std::string_view line, std::string_view key,
                                                const std::filesystem::path& home) {
  skip_blanks(line);
  if (!line.starts_with(key)) return std::nullopt;
  line.remove_prefix(key.size());
  skip_blanks(line);
  if (!line.starts_with('=')) return std::nullopt;
  line.remove_prefix(1);
  skip_blanks(line);
  if (!line.starts_with('"')) return std::nullopt;
  line.remove_prefix(1);

  // A bare "$HOME" followed directly by the closing quote leaves value empty, which resolves to
  // home itself; "$HOME/" does the same.
  bool under_home = false;
  if (line.starts_with("$HOME")) {
    line.remove_prefix(5);
    if (line.starts_with('/')) {
      line.remove_prefix(1);
    } else if (!line.starts_with('"')) {
      return std::nullopt;  // "$HOMEx": no form the file knows
    }
    under_home = true;
  } else if (!line.starts_with('/')) {
    return std::nullopt;
  }

  std::string value;
  for (;; line.remove_prefix(1)) {
    if (line.empty()) return std::nullopt;  // no closing quote
    if (line.front() == '"') break;
    // A backslash takes the next byte literally, so \" adds a quote rather than ending the value.
    // A lone backslash at the very end is kept and then fails for lack of a closing quote.
    if (line.front() == '\\' && line.size() > 1) line.remove_prefix(1);
    value += line.front();
  }
  // Text after the closing quote is ignored. An absolute value keeps its leading slash, while a
  // home value lost its slash above, so "$HOME/Dl" with home /home/u gives /home/u/Dl.
  if (!under_home) return std::filesystem::path(value);
  if (home.empty()) return std::nullopt;
  return value.empty() ? home : home / value;
}

}  // namespace

std::optional<std::filesystem::path> user_dir_entry(std::string_view contents,
                                                    std::string_view key,
                                                    const std::filesystem::path& home) {
  std::optional<std::filesystem::path> named;
  while (!contents.empty()) {
    const auto end = contents.find('\n');
    if (auto entry = line_entry(contents.substr(0, end), key, home)) named = std::move(entry);
    if (end == std::string_view::npos) break;
    contents.remove_prefix(end + 1);
  }
  // Trailing separators name the same folder.
  if (named && !named->has_filename() && *named != named->root_path()) {
    named = named->parent_path();
  }
  return named;
}

}  // namespace corvane::downloads
