// Fuzzes URL pattern construction and matching. Besides the sanitizers, it
// checks that nothing escapes the API as an exception, that a constructed
// pattern's component pattern strings construct a pattern again, and that
// test() agrees with exec().
//
// Input layout: one flags byte, then up to three texts separated by '\n':
// the pattern, the address to match and a base URL. With the init flag the
// pattern text is split at '\x01' into protocol, username, password,
// hostname, port, pathname, search, hash and baseURL.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "url/url_pattern.h"

namespace {

using corvane::url::UrlPattern;
using corvane::url::UrlPatternInit;
using corvane::url::UrlPatternInput;
using corvane::url::UrlPatternOptions;

std::vector<std::string> split(std::string_view text, char separator, std::size_t max_pieces) {
  std::vector<std::string> pieces;
  while (pieces.size() + 1 < max_pieces) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) break;
    pieces.emplace_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  pieces.emplace_back(text);
  return pieces;
}

UrlPatternInit init_from(std::string_view text) {
  const auto pieces = split(text, '\x01', 9);
  std::optional<std::string> UrlPatternInit::*members[] = {
      &UrlPatternInit::protocol, &UrlPatternInit::username, &UrlPatternInit::password,
      &UrlPatternInit::hostname, &UrlPatternInit::port,     &UrlPatternInit::pathname,
      &UrlPatternInit::search,   &UrlPatternInit::hash,     &UrlPatternInit::base_url};
  UrlPatternInit init;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // An empty piece leaves the member absent, so both cases get exercised.
    if (!pieces[i].empty()) init.*members[i] = pieces[i];
  }
  return init;
}

void check(bool condition) {
  if (!condition) std::abort();
}

void fuzz(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::uint8_t flags = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto texts = split(rest, '\n', 3);
  const std::string& pattern_text = texts[0];
  const bool use_init = (flags & 1) != 0;
  const bool pattern_base = (flags & 2) != 0 && texts.size() > 2;
  const bool input_base = (flags & 4) != 0 && texts.size() > 2;
  UrlPatternOptions options;
  options.ignore_case = (flags & 8) != 0;

  const UrlPatternInput input = use_init ? UrlPatternInput(init_from(pattern_text)) : UrlPatternInput(pattern_text);
  std::optional<std::string> base;
  if (pattern_base) base = texts[2];
  auto pattern = UrlPattern::create(input, base, options);
  if (!pattern) return;
  const UrlPattern& compiled = pattern.value();

  // The normalised component strings are well-formed patterns themselves.
  UrlPatternInit again;
  again.protocol = compiled.protocol();
  again.username = compiled.username();
  again.password = compiled.password();
  again.hostname = compiled.hostname();
  again.port = compiled.port();
  again.pathname = compiled.pathname();
  again.search = compiled.search();
  again.hash = compiled.hash();
  check(UrlPattern::create(again, std::nullopt, options).ok());

  if (texts.size() < 2) return;
  std::optional<std::string> address_base;
  if (input_base) address_base = texts[2];
  const UrlPatternInput address =
      (flags & 16) != 0 ? UrlPatternInput(init_from(texts[1])) : UrlPatternInput(texts[1]);
  const auto executed = compiled.exec(address, address_base);
  const auto tested = compiled.test(address, address_base);
  check(executed.ok() == tested.ok());
  if (executed.ok()) check(executed.value().has_value() == tested.value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    fuzz(data, size);
  } catch (...) {
    std::abort();  // nothing may escape the API as an exception
  }
  return 0;
}
