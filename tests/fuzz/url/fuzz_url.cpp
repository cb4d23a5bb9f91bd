// Fuzzes the URL parser. Besides the sanitizers it checks that a parsed
// address serialises to text that parses again to the same text, that the
// serialised host parses back to itself, and that the setters leave an
// address that still round-trips.
//
// Input layout: one selector byte, then the text. The selector picks the
// base (none, hierarchical, file, opaque path), a setter to apply with the
// same text afterwards, and a parser state to start from (any state, even
// ones no setter uses: that must not crash, whatever it produces).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/url.h"
#include "url/url_parser.h"

namespace {

using corvane::url::Url;

[[noreturn]] void fail(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s\n  first:  %s\n  second: %s\n", what, first.c_str(), second.c_str());
  std::abort();
}

void check_round_trip(const Url& url, const char* what) {
  const std::string href = url.href();
  std::optional<Url> again = corvane::url::parse(href);
  if (!again) {
    fail(what, href, "(failure)");
  }
  if (again->href() != href) {
    fail(what, href, again->href());
  }
  // Every accessor must be callable on any parsed address.
  (void)url.origin();
  (void)url.host_with_port();
  (void)url.pathname();
  (void)url.search();
  (void)url.hash();
  if (url.host && !url.host->empty()) {
    std::optional<std::string> host = corvane::url::parse_host(*url.host, !url.is_special());
    if (!host || *host != *url.host) {
      fail("host does not parse back to itself", *url.host, host.value_or("(failure)"));
    }
  }
}

const Url* base_for(std::uint8_t selector) {
  static const Url bases[] = {
      *corvane::url::parse("https://user:pass@example.com:8443/dir/file?query#fragment"),
      *corvane::url::parse("file:///C:/dir/file"),
      *corvane::url::parse("sc:opaque?query"),
  };
  switch (selector & 3) {
    case 1:
      return &bases[0];
    case 2:
      return &bases[1];
    case 3:
      return &bases[2];
    default:
      return nullptr;
  }
}

void apply_setter(Url& url, std::uint8_t selector, std::string_view text) {
  switch ((selector >> 2) % 11) {
    case 0:
      (void)corvane::url::set_href(url, text);
      break;
    case 1:
      corvane::url::set_protocol(url, text);
      break;
    case 2:
      corvane::url::set_username(url, text);
      break;
    case 3:
      corvane::url::set_password(url, text);
      break;
    case 4:
      corvane::url::set_host(url, text);
      break;
    case 5:
      corvane::url::set_hostname(url, text);
      break;
    case 6:
      corvane::url::set_port(url, text);
      break;
    case 7:
      corvane::url::set_pathname(url, text);
      break;
    case 8:
      corvane::url::set_search(url, text);
      break;
    case 9:
      corvane::url::set_hash(url, text);
      break;
    default:
      break;  // no setter
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t selector = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  Url started = *corvane::url::parse("sc://u:p@h:1/p?q#f");
  const auto state = static_cast<corvane::url::ParserState>((selector >> 2) % 21);
  (void)corvane::url::basic_parse(text, base_for(selector), started, state);
  (void)started.href();
  (void)started.origin();

  std::optional<Url> url = corvane::url::parse(text, base_for(selector));
  if (!url) {
    return 0;
  }
  check_round_trip(*url, "serialisation does not parse to itself");

  // Setters on a real address with the same text as the new value.
  Url target = *corvane::url::parse("https://user:pass@example.com:8443/dir/file?query#fragment");
  apply_setter(target, selector, text);
  check_round_trip(target, "setter result does not parse to itself");
  apply_setter(*url, selector, text);
  check_round_trip(*url, "setter result does not parse to itself");
  return 0;
}
