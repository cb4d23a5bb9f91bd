/*
 * Assembles the Settings record from the build values. It first checks the compiled version, the
 * application identifier and the service host and port, and any failure returns an error instead
 * of a record. It then fills the identity, package data, one main window, the icon, the asset
 * table bound to the service authority, and the build locations. service_of applies the same port
 * and address checks, so code that runs before the record exists derives the same Service.
 */
#include "settings/settings.h"

#include <charconv>

namespace corvane::settings {
namespace {

constexpr std::string_view kDevelopmentAddress = "http://localhost:3000/";
constexpr std::string_view kFrontendFolder = "../dist";
constexpr std::string_view kAuthors = "The Corvane team";
constexpr std::string_view kDescription = "Corvane \u2014 desktop shell for the Corvane web app";

Result<std::optional<std::uint16_t>> parse_port(std::string_view text) {
  // An empty port means the service has no explicit port.
  if (text.empty()) return std::optional<std::uint16_t>{};
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars into an unsigned type stops at any sign, space or trailing text, so "80a" fails the
  // end check; "0" and "70000" fail the range check.
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) {
    return fail("invalid service port \"" + std::string(text) + "\"");
  }
  // 443 is the https default: the same service as no port at all.
  if (value == 443) return std::optional<std::uint16_t>{};
  return std::optional<std::uint16_t>{static_cast<std::uint16_t>(value)};
}

// Lower-case labels joined by dots, at least two of them.
bool is_reverse_domain(std::string_view id) {
  // The `previous == '.'` check below catches "a..b". "com.example.app" passes, "example" has no
  // dot, and "Com.example" fails on the capital letter.
  if (id.empty() || id.front() == '.' || id.back() == '.') return false;
  bool has_dot = false;
  char previous = '.';
  for (char c : id) {
    if (c == '.') {
      if (previous == '.') return false;
      has_dot = true;
    } else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) {
      return false;
    }
    previous = c;
  }
  return has_dot;
}

// The start address must be exactly scheme, host, optional port and "/": a
// host text that smuggles in a path, query, credentials or another port
// would otherwise move the shell to an address nobody configured.
Result<Service> make_service(std::string_view host, std::optional<std::uint16_t> port) {
  std::string text = "https://" + std::string(host);
  if (port) text += ":" + std::to_string(*port);
  text += "/";
  std::optional<url::Url> parsed = url::parse(text);
  // Each check compares the parse with what was built. For example, host text "example.com:8080"
  // with no configured port parses with a port that differs from `port`, and is rejected.
  const bool exact = parsed && parsed->scheme == "https" && parsed->host &&
                     !parsed->host->empty() && !parsed->includes_credentials() &&
                     parsed->port == port && parsed->pathname() == "/" && !parsed->query &&
                     !parsed->fragment;
  if (!exact) return fail("service start address \"" + text + "\" does not parse");
  Service service;
  // The host is taken from the parse, so it is the parser's serialisation, not the raw build
  // value.
  service.host = *parsed->host;
  service.port = port;
  service.start_address = std::move(*parsed);
  return service;
}

WindowSettings main_window_settings(const Service& service) {
  WindowSettings window;
  window.label = std::string(kMainWindowLabel);
  window.start_address = service.start_address;
  window.user_agent = std::string(kBrowserIdentity);
  window.title = std::string(kProductName);
  window.inner_size = {1440, 900};
  window.min_inner_size = {1024, 640};
  return window;
}

}  // namespace

std::string Service::authority() const {
  return port ? host + ":" + std::to_string(*port) : host;
}

std::string Service::address(std::string_view path_and_query) const {
  return "https://" + authority() + std::string(path_and_query);
}

Result<Service> service_of(const BuildValues& values) {
  Result<std::optional<std::uint16_t>> port = parse_port(values.service_port);
  if (!port) return fail(port.error());
  return make_service(values.service_host, *port);
}

const WindowSettings* Settings::window(std::string_view label) const {
  for (const WindowSettings& window : windows) {
    // The returned pointer points into `windows` and stays valid while this record lives and the
    // vector is unchanged.
    if (window.label == label) return &window;
  }
  return nullptr;
}

Result<Settings> build_settings(const BuildValues& values) {
  // kVersion is a constant, but it is checked here at run time, so a malformed constant fails
  // start-up.
  Result<SemanticVersion> version = parse_semantic_version(kVersion);
  if (!version) return fail(version.error());
  if (!is_reverse_domain(values.app_id)) {
    return fail("application identifier \"" + values.app_id + "\" is not reverse-domain");
  }
  Result<Service> service = service_of(values);
  if (!service) return fail(service.error());
  std::optional<url::Url> development_address = url::parse(kDevelopmentAddress);
  if (!development_address) return fail("development address does not parse");

  Settings settings;
  settings.identity = {std::string(kProductName), std::string(kVersion), *version, values.app_id};
  settings.package = {std::string(kProductName), *version, std::string(kAuthors),
                      std::string(kDescription), "app"};
  settings.service = std::move(service).value();
  // This is the first and only window pushed, which main_window() relies on through
  // windows.front().
  settings.windows.push_back(main_window_settings(settings.service));
  settings.deep_link_schemes = {"corvane"};
  // 32 × 32 pixels × 4 bytes gives the 4096 bytes noted for default_icon.
  settings.default_icon = render_icon(32);
  settings.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};
  // The authority includes any port, so the placeholder in pages becomes "host:port" when a port
  // is set.
  settings.assets = make_built_in_asset_table(settings.service.authority(), values.extra_assets);
  settings.build_locations = {std::move(*development_address), std::string(kFrontendFolder)};
  settings.dev_certificate_pem = values.dev_certificate_pem;
  return settings;
}

}  // namespace corvane::settings
