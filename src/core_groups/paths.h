#pragma once

// Path operations of the path group, on POSIX paths ("/" separates parts),
// with the answers JavaScript's path module gives:
//   normalize("/a//b/../c/") == "/a/c/"   normalize("") == "."
//   join({"a", "", "../b"}) == "b"        join({}) == "."
//   dirname("/a/b/") == "/a"              dirname("a") == "."
//   basename("/a/b.txt", ".txt") == "b"   extname("a.tar.gz") == ".gz"
//   extname(".profile") == ""             resolve({"a", "/b", "c"}) == "/b/c"
// Paths are bytes; nothing here touches the file system.

#include <span>
#include <string>
#include <string_view>

namespace corvane::core_groups {

std::string normalize_path(std::string_view path);
std::string join_paths(std::span<const std::string> parts);
std::string dirname(std::string_view path);
std::string basename(std::string_view path, std::string_view suffix = {});
std::string extname(std::string_view path);
bool is_absolute(std::string_view path);
// The absolute path `parts` lead to, from right to left, starting in `cwd`.
std::string resolve_paths(std::span<const std::string> parts, std::string_view cwd);

}  // namespace corvane::core_groups
