// corvane-url-parse: reads lines "input<TAB>base" (the base may be empty
// or absent) and prints one JSON object per line with the address's
// components, or {"failure":true}. For debugging addresses and for
// replaying fuzzer findings.

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "url/url.h"

namespace {

using corvane::url::Url;

std::optional<Url> parse_line(const std::string& line) {
  const std::size_t tab = line.find('\t');
  const std::string input = line.substr(0, tab);
  const std::string base_text = tab == std::string::npos ? std::string() : line.substr(tab + 1);
  if (base_text.empty()) {
    return corvane::url::parse(input);
  }
  std::optional<Url> base = corvane::url::parse(base_text);
  if (!base) {
    return std::nullopt;
  }
  return corvane::url::parse(input, &*base);
}

nlohmann::ordered_json describe(const std::optional<Url>& url) {
  if (!url) {
    return {{"failure", true}};
  }
  return {
      {"href", url->href()},         {"origin", url->origin()},   {"protocol", url->protocol()},
      {"username", url->username},   {"password", url->password}, {"host", url->host_with_port()},
      {"hostname", url->hostname()}, {"port", url->port_text()},  {"pathname", url->pathname()},
      {"search", url->search()},     {"hash", url->hash()},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::cerr << "usage: " << argv[0] << " < lines of \"input<TAB>base\"\n";
    return 2;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // Ill-formed UTF-8 in the input is replaced before parsing, so every
    // component is valid UTF-8; replace rather than throw just in case.
    std::cout
        << describe(parse_line(line)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
  }
  return 0;
}
