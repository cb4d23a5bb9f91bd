/*
 * Turns a name from the page into a file name and builds the numbered variants tried when a name
 * is taken. Cleaning drops refused bytes one by one, splitting finds the last dot, and numbering
 * puts " (n)" between the stem and the extension.
 */
#include "downloads/file_names.h"

#include "downloads/unicode_text.h"

namespace corvane::downloads {

bool is_refused_file_name_character(char c) {
  switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
    case '\n':
    case '\r':
    case '\t':
      return true;
    default:
      return false;
  }
}

std::string clean_file_name(std::string_view filename) {
  // Every refused character is ASCII, so dropping bytes never splits a
  // multi-byte UTF-8 sequence.
  std::string cleaned;
  cleaned.reserve(filename.size());
  for (const char c : filename) {
    if (!is_refused_file_name_character(c)) cleaned.push_back(c);
  }
  // Only the blank test trims, so the returned name keeps spaces at its ends.
  if (trim_unicode_white_space(cleaned).empty()) return std::string(kDefaultFileName);
  return cleaned;
}

NameParts split_file_name(std::string_view name) {
  if (name == "." || name == "..") return {};
  const std::size_t dot = name.rfind('.');
  // A lone leading dot is no extension: ".bashrc" is all stem, while "a.tar.gz" splits into
  // "a.tar" and "gz".
  if (dot == std::string_view::npos || dot == 0) return {name, std::nullopt};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string numbered_file_name(std::string_view name, std::uint64_t number) {
  if (number == 0) return std::string(name);
  const NameParts parts = split_file_name(name);
  // Only "." and ".." lack a stem, so ".." with number 2 becomes "download (2)".
  std::string numbered(parts.stem.value_or(kDefaultFileName));
  numbered += " (";
  numbered += std::to_string(number);
  numbered += ')';
  if (parts.extension) {
    numbered += '.';
    numbered += *parts.extension;
  }
  return numbered;
}

}  // namespace corvane::downloads
