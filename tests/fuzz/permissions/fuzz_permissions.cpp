// The permission check on the built-in tables, with any command name, page
// address and labels:
// - a name that is not a key of the allowed-command table is refused, and so
//   is any near miss of a real key (a letter's case flipped, anything added
//   before or after it) unless that variant is itself a key;
// - every grant of an allowed call matches: a local grant only for an address
//   of the shell's own page scheme and host, a remote grant only for HTTPS on
//   the service host and port, and always a window label "main";
// - the service page in the main window is never refused a command granted to it;
// - label patterns without wildcards match exactly their own text, and
//   nothing at all when either holds NUL.
//
// Input layout: one mode byte, then lines: command, page address, window
// label, web-view label, label pattern. Mode 0 uses the command as given;
// modes 1 to 3 turn a real key (chosen by the mode byte) into a variant.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/label_pattern.h"
#include "bridge/permission_set.h"
#include "url/url.h"

namespace {

using namespace corvane;
using bridge::PermissionSet;

constexpr std::string_view kServiceHost = "app.corvane.example";

void check(bool holds, const char* what, std::string_view command, std::string_view address) {
  if (holds) return;
  std::fprintf(stderr, "%s: command \"%.*s\" from \"%.*s\"\n", what,
               static_cast<int>(command.size()), command.data(), static_cast<int>(address.size()),
               address.data());
  std::abort();
}

const PermissionSet& permission_set() {
  static const PermissionSet set = [] {
    auto built = PermissionSet::build(bridge::acl::resolved_acl(), {std::string(kServiceHost)});
    if (!built) std::abort();
    return std::move(built).value();
  }();
  return set;
}

std::vector<std::string_view> lines_of(std::string_view input, std::size_t count) {
  std::vector<std::string_view> lines;
  while (lines.size() + 1 < count) {
    const std::size_t end = input.find('\n');
    if (end == std::string_view::npos) break;
    lines.push_back(input.substr(0, end));
    input.remove_prefix(end + 1);
  }
  lines.push_back(input);
  lines.resize(count);
  return lines;
}

std::string variant_of_key(std::uint8_t mode, std::string_view extra) {
  const auto& table = permission_set().allowed();
  std::string key = std::next(table.begin(), (mode / 4) % table.size())->first;
  switch (mode % 4) {
    case 1: {
      // Flip the case of one letter (the first one at or after a position the input picks).
      for (std::size_t i = 0; i < key.size(); ++i) {
        char& c = key[(extra.size() + i) % key.size()];
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
          c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) != 0
                                    ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
          break;
        }
      }
      return key;
    }
    case 2:
      return key + std::string(extra.empty() ? " " : extra);
    default:
      return std::string(extra.empty() ? " " : extra) + key;
  }
}

bool is_service_page(const std::optional<url::Url>& page) {
  return page && page->scheme == "https" && page->host == kServiceHost && !page->port;
}

bool is_local_page(const std::optional<url::Url>& page) {
  return page && page->scheme == "corvane-app" && page->host == "localhost";
}

void check_call(std::string_view command, std::string_view address, std::string_view window,
                std::string_view webview) {
  const PermissionSet& set = permission_set();
  const bridge::Origin origin = set.classify_origin(address);
  const auto grants = set.check(command, window, webview, origin);
  const auto key = set.allowed().find(command);
  const std::optional<url::Url> page = url::parse(address);

  if (key == set.allowed().end()) {
    check(!grants, "a name outside the table passed", command, address);
    return;
  }
  if (grants) {
    check(!grants->empty(), "allowed without grants", command, address);
    check(window == "main", "allowed in a window not labelled main", command, address);
    for (const bridge::Grant* grant : *grants) {
      if (grant->local) {
        check(origin.is_local() && is_local_page(page), "local grant for another page", command,
              address);
      } else {
        check(!origin.is_local() && is_service_page(page), "remote grant for another page", command,
              address);
      }
    }
  }
  const bool granted_to_service = std::any_of(key->second.begin(), key->second.end(),
                                              [](const bridge::Grant& g) { return !g.local; });
  if (granted_to_service && window == "main" && is_service_page(page) && !origin.is_local()) {
    check(grants.has_value(), "the service page was refused a granted command", command, address);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto lines = lines_of(input, 5);
  const std::string_view address = lines[1];
  const std::string_view window = lines[2];
  const std::string_view webview = lines[3];
  const std::string_view pattern = lines[4];

  if (mode % 4 == 0) {
    check_call(lines[0], address, window, webview);
  } else {
    const std::string variant = variant_of_key(mode, lines[0]);
    check_call(variant, address, window, webview);
  }

  const bool literal = pattern.find_first_of("*?[\\") == std::string_view::npos;
  const bool matched = bridge::label_matches(pattern, window);
  // fnmatch cannot see past a NUL, so a label or pattern holding one never matches.
  const bool has_nul = (pattern.find('\0') != std::string_view::npos) ||
                       (window.find('\0') != std::string_view::npos);
  if (literal) {
    check(matched == (pattern == window && !has_nul), "literal label pattern", pattern, window);
  }
  return 0;
}
