// The URL interface's setters: each runs the parser from the state that
// matches the attribute, on the URL itself.

#include "url/percent_encoding.h"
#include "url/url.h"
#include "url/url_parser.h"

namespace corvane::url {
namespace {

// An empty value removes the part; otherwise one leading marker ('?' or
// '#') is dropped and the rest encoded from the part's own parser state.
void set_query_or_fragment(Url& url, std::optional<std::string> Url::*part, char marker,
                           ParserState state, std::string_view value) {
  if (value.empty()) {
    (url.*part).reset();
    return;
  }
  if (value.front() == marker) {
    value.remove_prefix(1);
  }
  (url.*part).emplace();
  basic_parse(value, nullptr, url, state);
}

}  // namespace

bool set_href(Url& url, std::string_view value) {
  std::optional<Url> parsed = parse(value);
  if (!parsed) {
    return false;
  }
  url = std::move(*parsed);
  return true;
}

void set_protocol(Url& url, std::string_view value) {
  std::string input(value);
  input.push_back(':');
  basic_parse(input, nullptr, url, ParserState::SchemeStart);
}

void set_username(Url& url, std::string_view value) {
  if (url.cannot_have_username_password_port()) {
    return;
  }
  url.username = percent_encode(value, EncodeSet::Userinfo);
}

void set_password(Url& url, std::string_view value) {
  if (url.cannot_have_username_password_port()) {
    return;
  }
  url.password = percent_encode(value, EncodeSet::Userinfo);
}

void set_host(Url& url, std::string_view value) {
  if (url.has_opaque_path()) {
    return;
  }
  basic_parse(value, nullptr, url, ParserState::Host);
}

void set_hostname(Url& url, std::string_view value) {
  if (url.has_opaque_path()) {
    return;
  }
  basic_parse(value, nullptr, url, ParserState::Hostname);
}

void set_port(Url& url, std::string_view value) {
  if (url.cannot_have_username_password_port()) {
    return;
  }
  if (value.empty()) {
    url.port.reset();
    return;
  }
  basic_parse(value, nullptr, url, ParserState::Port);
}

void set_pathname(Url& url, std::string_view value) {
  if (url.has_opaque_path()) {
    return;
  }
  url.path.clear();
  basic_parse(value, nullptr, url, ParserState::PathStart);
}

void set_search(Url& url, std::string_view value) {
  set_query_or_fragment(url, &Url::query, '?', ParserState::Query, value);
}

void set_hash(Url& url, std::string_view value) {
  set_query_or_fragment(url, &Url::fragment, '#', ParserState::Fragment, value);
}

}  // namespace corvane::url
