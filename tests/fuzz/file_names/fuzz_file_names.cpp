// Whatever name a page gives `save_download`:
// - the cleaned name keeps every byte but the refused characters, in order,
//   and is "download" exactly when nothing but white space is left;
// - no cleaned or numbered name holds a refused character (so never a path
//   separator), is empty, or is "." or "..";
// - a numbered name differs from the name and from every other number's, and
//   is the stem (or "download"), " (n)", and "." plus the extension when the
//   name has one;
// - the stem and extension put back together give the name again.
//
// Input layout: one byte choosing the number (its value, or a large number
// when the top bit is set), then the name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "downloads/file_names.h"
#include "downloads/unicode_text.h"

namespace {

using namespace corvane::downloads;

void check(bool holds, const char* what, std::string_view name) {
  if (holds) return;
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(name.size()), name.data());
  std::abort();
}

bool has_refused_character(std::string_view name) {
  return std::any_of(name.begin(), name.end(), is_refused_file_name_character);
}

void check_cleaning(std::string_view filename, const std::string& cleaned) {
  std::string kept;
  for (const char c : filename) {
    if (!is_refused_file_name_character(c)) kept.push_back(c);
  }
  const bool blank = trim_unicode_white_space(kept).empty();
  check(cleaned == (blank ? std::string(kDefaultFileName) : kept), "cleaned name", filename);
  check(!has_refused_character(cleaned), "refused character kept", cleaned);
}

void check_parts(std::string_view name) {
  const NameParts parts = split_file_name(name);
  if (name == "." || name == "..") {
    check(!parts.stem && !parts.extension, "dot names have no parts", name);
    return;
  }
  check(parts.stem.has_value(), "other names have a stem", name);
  check(!parts.stem->empty() || name.empty(), "stem is empty", name);
  if (parts.extension) {
    check(parts.extension->find('.') == std::string_view::npos, "dot in extension", name);
    check(std::string(*parts.stem) + "." + std::string(*parts.extension) == name,
          "stem and extension do not make the name", name);
  } else {
    check(*parts.stem == name, "stem without extension is not the name", name);
    check(name.rfind('.') == 0 || name.rfind('.') == std::string_view::npos,
          "name with an inner dot has no extension", name);
  }
}

void check_numbered(std::string_view name, std::uint64_t number) {
  check(numbered_file_name(name, 0) == name, "candidate 0 is not the name", name);
  const std::string numbered = numbered_file_name(name, number);
  check(numbered != name, "numbered name equals the name", name);
  check(!has_refused_character(numbered), "refused character in numbered name", numbered);
  check(numbered != "." && numbered != ".." && !numbered.empty(), "numbered name is a dot name",
        numbered);
  check(numbered != numbered_file_name(name, number + 1), "two numbers give one name", name);

  const NameParts parts = split_file_name(name);
  std::string expected(parts.stem.value_or(kDefaultFileName));
  expected += " (" + std::to_string(number) + ")";
  if (parts.extension) expected += "." + std::string(*parts.extension);
  check(numbered == expected, "numbered name has the wrong form", numbered);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint64_t number =
      (data[0] & 0x80) != 0 ? std::numeric_limits<std::uint64_t>::max() - 1 - (data[0] & 0x7f)
                            : 1 + data[0];
  const std::string_view filename(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string cleaned = clean_file_name(filename);
  check_cleaning(filename, cleaned);
  check_parts(cleaned);
  check_numbered(cleaned, number);
  // The splitting rules hold for any one component, cleaned or not.
  check_parts(filename);
  return 0;
}
