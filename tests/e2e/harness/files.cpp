/*
 * Small helpers for checking what the shell wrote to disk after a run.
 */
#include "harness/files.h"

#include <fstream>
#include <sstream>

namespace corvane::e2e {

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::set<std::string> folder_entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  // directory_iterator throws std::filesystem::filesystem_error when the folder cannot be opened.
  // The set keeps the names sorted and unique.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace corvane::e2e
