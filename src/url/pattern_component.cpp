/*
 * Compiles one component of a URL pattern. The input is decoded to code points and parsed into
 * parts using the component's encoding callback. The parts then give a regular expression with its
 * group names, which is compiled using the options' case setting. The same parts also give the
 * normalised pattern string and whether any part is a custom regexp group. Any parse or compile
 * error becomes the returned failure.
 */
#include "url/pattern_component.h"

#include <algorithm>
#include <array>

#include "url/pattern_text.h"

namespace corvane::url::pattern {

Result<Component> compile_component(std::string_view input, const EncodingCallback& encode,
                                    const Options& options) {
  auto parts = parse_pattern_string(decode_utf8(input), options, encode);
  if (!parts) return fail(parts.error());
  RegexpAndNames generated = generate_regexp_and_names(parts.value(), options);
  auto regexp = CompiledRegexp::compile(generated.regexp, options.ignore_case);
  if (!regexp) return fail(regexp.error());
  const bool has_regexp_groups = std::any_of(parts.value().begin(), parts.value().end(),
                                             [](const Part& part) { return part.type == PartType::Regexp; });
  return Component{generate_pattern_string(parts.value(), options), std::move(regexp).value(),
                   std::move(generated.names), has_regexp_groups};
}

bool protocol_component_matches_special_scheme(const Component& protocol) {
  static constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp", "file", "http",
                                                                       "https", "ws", "wss"};
  // A scheme counts only when the protocol's regexp finds a match in its name. An exec error
  // counts as no match for that scheme.
  return std::any_of(kSpecialSchemes.begin(), kSpecialSchemes.end(), [&](std::string_view scheme) {
    auto result = protocol.regexp.exec(scheme);
    return result.ok() && result.value().has_value();
  });
}

}  // namespace corvane::url::pattern
