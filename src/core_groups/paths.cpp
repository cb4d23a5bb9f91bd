/*
 * Implements POSIX path arithmetic on plain strings. normalize_path collapses repeated separators,
 * "." and ".." parts, and is also the last step of join_paths and resolve_paths. dirname, basename
 * and extname slice the text after trimming trailing separators, and extname builds on basename.
 */
#include "core_groups/paths.h"

#include <vector>

namespace corvane::core_groups {
namespace {

// The path without the separators it ends with ("/" stays "/").
std::string_view trim_trailing(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

std::string normalize_path(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = path.front() == '/';
  const bool trailing = path.back() == '/';
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The <= makes the loop visit the empty part after a trailing '/'; afterwards start lies past
  // the end.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == ".") {
      // nothing
    } else if (part == "..") {
      // A ".." pops the last real part. "a/b/../../.." keeps one "..", giving "..". On an absolute
      // path, excess ".." is dropped at the root, so "/.." gives "/".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);  // above a relative start: kept
      }
    } else {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  // "a/.." leaves no parts and gives ".", while "a/../" gives "./".
  if (out.empty()) return absolute ? "/" : (trailing ? "./" : ".");
  if (trailing && out != "/") out += '/';
  return out;
}

std::string join_paths(std::span<const std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) {
    // Empty parts are skipped, so {} and {""} both normalise the empty string to ".".
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize_path(joined);
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  path = trim_trailing(path);
  if (path == "/") return "/";
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Trims again so that repeated separators before the last part drop away: "a//b" gives "a". For
  // "/b" the parent is empty, which gives "/".
  std::string_view parent = trim_trailing(path.substr(0, slash));
  if (parent.empty()) return "/";
  return std::string(parent);
}

std::string basename(std::string_view path, std::string_view suffix) {
  path = trim_trailing(path);
  if (path == "/") return "";
  const std::size_t slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A suffix equal to the whole name is kept, so basename("a/.txt", ".txt") is ".txt".
  if (!suffix.empty() && base != suffix && base.ends_with(suffix)) {
    base.remove_suffix(suffix.size());
  }
  return std::string(base);
}

std::string extname(std::string_view path) {
  const std::string base = basename(path);
  // In ".." the last dot sits at index 1, so without this check it would get the extension ".".
  if (base == "..") return "";
  const std::size_t dot = base.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  return base.substr(dot);
}

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string resolve_paths(std::span<const std::string> parts, std::string_view cwd) {
  std::string resolved;
  // Walks right to left, prefixing each part, and stops at the first absolute one. {"a", "/b",
  // "c"} builds "c", then "/b/c", and never reaches "a".
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (part->empty()) continue;
    resolved = resolved.empty() ? *part : *part + "/" + resolved;
    if (is_absolute(*part)) break;
  }
  if (!is_absolute(resolved)) resolved = std::string(cwd) + "/" + resolved;
  const std::string normalized = normalize_path(resolved);
  // Unlike normalize_path, the result drops any trailing separator except the root's.
  return std::string(trim_trailing(normalized));
}

}  // namespace corvane::core_groups
