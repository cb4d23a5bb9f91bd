#pragma once

// Parses a pattern string ("/books/:id(\\d+)?") into its part list and turns
// a part list back into a regular expression or a normalised pattern string.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace corvane::url::pattern {

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class PartModifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
  PartType type = PartType::FixedText;
  std::string value;  // fixed text, or the custom regular expression
  PartModifier modifier = PartModifier::None;
  std::string name;  // group name; numbered ("0", "1", ...) when anonymous
  std::string prefix;
  std::string suffix;
};

using PartList = std::vector<Part>;

// How a component treats its separators: the delimiter ends a segment
// wildcard (":name"), the prefix code point is absorbed into an optional or
// repeated group that follows it. Both hold one ASCII character or nothing.
struct Options {
  std::string delimiter;
  std::string prefix;
  bool ignore_case = false;
};

Options default_options();
Options hostname_options();
Options pathname_options();

// Validates and canonicalises a fixed piece of text of one component.
using EncodingCallback = std::function<Result<std::string>(std::string_view)>;

Result<PartList> parse_pattern_string(std::u32string_view input, const Options& options,
                                      const EncodingCallback& encode);

struct RegexpAndNames {
  std::string regexp;  // anchored ^...$, in script regular expression syntax
  std::vector<std::string> names;
};

RegexpAndNames generate_regexp_and_names(const PartList& parts, const Options& options);
std::string generate_pattern_string(const PartList& parts, const Options& options);

std::string escape_regexp_string(std::string_view input);
std::string escape_pattern_string(std::string_view input);

}  // namespace corvane::url::pattern
