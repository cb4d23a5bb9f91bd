/*
 * Parses semantic versions by peeling parts off from the right. Build metadata comes after the
 * first '+', the pre-release after the first '-' of what remains, and then exactly three
 * dot-separated numbers must be left. Each part is checked strictly, and every error message
 * quotes the whole input. to_string rebuilds the text from the fields.
 */
#include "settings/semantic_version.h"

#include <charconv>
#include <vector>

namespace corvane::settings {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// A numeric component: digits only, no leading zero unless it is "0".
bool parse_number(std::string_view text, std::uint64_t& out) {
  if (text.empty() || !all_digits(text)) return false;
  // "0" is accepted, but "01" is rejected.
  if (text.size() > 1 && text.front() == '0') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars reports out of range for values above 2^64 − 1, so those are rejected too.
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    // When no separator is left, end is npos and substr stops at the end of the text. An empty
    // text gives one empty part, and doubled separators give empty parts, which the callers
    // reject.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool valid_identifiers(std::string_view text, bool numeric_without_leading_zero) {
  for (std::string_view part : split(text, '.')) {
    if (part.empty()) return false;
    for (char c : part) {
      if (!is_identifier_char(c)) return false;
    }
    // Leading zeros are refused only in all-digit pre-release identifiers: "rc.01" fails, but "0a"
    // and build metadata "001" pass.
    if (numeric_without_leading_zero && all_digits(part) && part.size() > 1 && part.front() == '0') {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string SemanticVersion::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + pre_release;
  if (!build.empty()) text += "+" + build;
  return text;
}

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  const auto invalid = [&](std::string_view why) {
    return fail("invalid semantic version \"" + std::string(text) + "\": " + std::string(why));
  };
  SemanticVersion version;
  std::string_view rest = text;
  // '+' is split off first, so a '-' inside build metadata is not taken as a pre-release:
  // "1.0.0+a-b" has build "a-b" and no pre-release.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    version.build = std::string(rest.substr(plus + 1));
    if (!valid_identifiers(version.build, false)) return invalid("bad build metadata");
    rest = rest.substr(0, plus);
  }
  // Because the numbers contain no '-', the first '-' starts the pre-release and later dashes
  // belong to it: "1.0.0-rc-1" has pre-release "rc-1".
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(rest.substr(dash + 1));
    if (!valid_identifiers(version.pre_release, true)) return invalid("bad pre-release");
    rest = rest.substr(0, dash);
  }
  const std::vector<std::string_view> numbers = split(rest, '.');
  if (numbers.size() != 3) return invalid("expected MAJOR.MINOR.PATCH");
  if (!parse_number(numbers[0], version.major) || !parse_number(numbers[1], version.minor) ||
      !parse_number(numbers[2], version.patch)) {
    return invalid("bad version number");
  }
  return version;
}

}  // namespace corvane::settings
