#pragma once

// How a name from the page becomes the name of a file in the download
// folder: refused characters dropped, a default for blank names, and the
// numbered names tried when a name is taken.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::downloads {

// Used for a blank name, and as the stem of numbered names of a name without one.
inline constexpr std::string_view kDefaultFileName = "download";

// True for the characters a saved file name never keeps: both path
// separators, characters other systems refuse in names, and line breaks and tabs.
bool is_refused_file_name_character(char c);

// `filename` without refused characters (dropped, not replaced); every other
// character stays, white space at the ends included. A name that is blank
// after dropping (Unicode white space only, or nothing) becomes "download".
std::string clean_file_name(std::string_view filename);

// The stem and extension of one path component: "." and ".." have neither;
// a name without a dot, or whose only dot leads, is all stem; any other name
// splits at its last dot, and the extension may be empty ("notes.").
struct NameParts {
  std::optional<std::string_view> stem;
  std::optional<std::string_view> extension;
};
NameParts split_file_name(std::string_view name);

// Candidate `number` for `name`: the name itself for 0, else
// "{stem} ({number}){.extension}", with "download" standing for a missing stem.
std::string numbered_file_name(std::string_view name, std::uint64_t number);

}  // namespace corvane::downloads
