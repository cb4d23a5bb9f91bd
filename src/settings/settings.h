#pragma once

// The settings record: every setting of the shell, fixed when it is built and
// immutable once constructed. Start-up builds it once (on its own thread) and
// hands it to the application; any thread may read it without locking.
//
// Other modules add their build-time tables here as members of `Settings`
// (the permission set, the built-in local page's asset table, the page-script
// API scripts) and fill them in `build_settings`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/names.h"
#include "common/result.h"
#include "settings/assets.h"
#include "settings/build_values.h"
#include "settings/icon.h"
#include "settings/semantic_version.h"
#include "url/url.h"

namespace corvane::settings {

inline constexpr std::string_view kProductName = "Corvane";
inline constexpr std::string_view kVersion = "1.2.0";
inline constexpr std::string_view kBrowserIdentity =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/17.4 Safari/605.1.15 CorvaneDesktop/1.0";

struct Identity {
  std::string product_name;
  std::string version_text;
  SemanticVersion version;
  std::string app_id;  // reverse-domain; names the per-user folders and the D-Bus name
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string internal_name;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The web service the shell hosts. With a port, every derived address
// carries it; rules that compare hosts compare `host` alone.
struct Service {
  std::string host;  // canonical form, as the URL parser serialises it
  std::optional<std::uint16_t> port;
  url::Url start_address;  // https://host[:port]/

  // "host" or "host:port".
  std::string authority() const;
  // "https://host[:port]" followed by `path_and_query` (which starts with '/').
  std::string address(std::string_view path_and_query) const;
};

struct WindowSettings {
  std::string label;
  bool create_at_startup = true;
  url::Url start_address;
  std::string user_agent;
  std::string title;
  Size inner_size;
  Size min_inner_size;
  std::optional<Size> max_inner_size;
  bool centred = true;
  bool keep_inside_work_area = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focused = true;
  bool focusable = true;
  bool decorations = true;
  bool shadow = true;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> theme;  // none: follow the system's appearance
  // Drags over the web view go to the shell (reported on the event bus), never to the page.
  bool shell_drag_drop = true;
  bool zoom_hotkeys = false;
  bool private_browsing = false;
  bool page_scripts = true;
  bool link_preview = true;
  bool developer_tools = false;
};

struct Security {
  std::optional<std::string> content_security_policy;
  std::optional<std::string> dev_content_security_policy;
  bool disable_policy_rewriting = false;
  bool freeze_prototype = false;
  bool local_file_scheme = false;
  std::vector<std::string> local_file_scope;
  std::string bridge_pattern = "direct";
  std::vector<std::pair<std::string, std::string>> local_page_headers;
  std::vector<std::string> capabilities;  // empty: every capability defined for the shell
};

// Carried for the build; nothing in the running shell loads them.
struct BuildLocations {
  url::Url development_address;
  std::string frontend_folder;
};

struct Settings {
  Identity identity;
  PackageInfo package;
  Service service;
  std::vector<WindowSettings> windows;
  // The page-script API is injected as one global object into every page.
  bool global_page_api = true;
  Security security;
  std::vector<std::string> deep_link_schemes;
  Icon default_icon;                    // 32 x 32, 4096 bytes
  std::vector<std::string> icon_files;  // the packaged icon set, in order
  // The built-in local page, served under the local origin; its redirect
  // leads to this service.
  AssetTable assets;
  bool private_window_interfaces = false;
  bool toolkit_app_id = false;
  BuildLocations build_locations;
  // PEM text of the one certificate trusted for the service host; empty in a release.
  std::string dev_certificate_pem;

  // The window settings for `label`, or nullptr for any label but "main".
  const WindowSettings* window(std::string_view label) const;
  const WindowSettings& main_window() const { return windows.front(); }
};

// Builds the record from the deployment values. Fails when the start address,
// the development address or the version does not parse, or a value cannot be
// used (a port outside 1..65535, an application identifier that is not
// reverse-domain); start-up treats a failure as fatal.
Result<Settings> build_settings(const BuildValues& values);

// The service the build values name, checked as `build_settings` checks it.
// For code that runs before the settings record exists.
Result<Service> service_of(const BuildValues& values);

}  // namespace corvane::settings
