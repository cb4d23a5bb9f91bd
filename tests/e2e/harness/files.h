#pragma once

// Looking at what the shell left on disk.

#include <filesystem>
#include <set>
#include <string>

namespace corvane::e2e {

// The whole content of `file`; empty when it cannot be read.
std::string read_file(const std::filesystem::path& file);

// The names of every entry in `folder`, hidden ones included.
std::set<std::string> folder_entries(const std::filesystem::path& folder);

}  // namespace corvane::e2e
