/*
 * Checks build_settings, which turns BuildValues (service host, port, app id and two further
 * fields) into a Settings record. The record holds identity, package data, security flags, build
 * locations, one main window, and a service whose addresses all come from the host and port.
 * values() supplies working defaults, so each test changes only what it is about. The tests pin
 * down fixed values and the exact-name window lookup, trace the derived addresses through port
 * handling, and list rejected inputs by part of their error message.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace corvane::settings {
namespace {

// An empty port means none was given. The last two fields are left empty.
BuildValues values(std::string host = "app.corvane.example", std::string port = "",
                   std::string app_id = "app.corvane.shell") {
  return {std::move(host), std::move(port), std::move(app_id), "", {}};
}

TEST(Settings, IdentityAndPackageInformation) {
  Result<Settings> settings = build_settings(values());
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_EQ(settings->identity.product_name, "Corvane");
  EXPECT_EQ(settings->identity.version_text, "1.2.0");
  EXPECT_EQ(settings->identity.version, (SemanticVersion{1, 2, 0, "", ""}));
  EXPECT_EQ(settings->identity.app_id, "app.corvane.shell");
  EXPECT_EQ(settings->package.name, "Corvane");
  // The package version must equal the parsed identity version, not merely share its text.
  EXPECT_EQ(settings->package.version, settings->identity.version);
  EXPECT_FALSE(settings->package.authors.empty());
  // The dash is U+2014, three bytes in UTF-8.
  EXPECT_EQ(settings->package.description,
            "Corvane \xE2\x80\x94 desktop shell for the Corvane web app");
  EXPECT_EQ(settings->package.internal_name, "app");
  EXPECT_EQ(settings->deep_link_schemes, std::vector<std::string>{"corvane"});
  // 4096 bytes is 32 × 32 pixels times four RGBA bytes.
  EXPECT_EQ(settings->default_icon.rgba.size(), 4096u);
  EXPECT_EQ(settings->icon_files,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                      "icons/128x128@2x.png", "icons/icon.icns",
                                      "icons/icon.ico"}));
  EXPECT_TRUE(settings->global_page_api);
  EXPECT_FALSE(settings->security.content_security_policy);
  EXPECT_FALSE(settings->security.freeze_prototype);
  EXPECT_FALSE(settings->security.local_file_scheme);
  EXPECT_EQ(settings->security.bridge_pattern, "direct");
  // href() serialises the address, which is why it ends in a trailing slash.
  EXPECT_EQ(settings->build_locations.development_address.href(), "http://localhost:3000/");
  EXPECT_EQ(settings->build_locations.frontend_folder, "../dist");
}

TEST(Settings, OnlyTheMainWindow) {
  Result<Settings> settings = build_settings(values());
  ASSERT_TRUE(settings.ok()) << settings.error();
  ASSERT_EQ(settings->windows.size(), 1u);
  // The lookup needs an exact match: "Main", "main " and "" all miss and give nullptr.
  const WindowSettings* main = settings->window("main");
  ASSERT_NE(main, nullptr);
  // Comparing pointers shows that main_window() refers to the same entry in windows, not to a
  // copy.
  EXPECT_EQ(main, &settings->main_window());
  EXPECT_EQ(settings->window("Main"), nullptr);
  EXPECT_EQ(settings->window("main "), nullptr);
  EXPECT_EQ(settings->window(""), nullptr);

  EXPECT_TRUE(main->create_at_startup);
  EXPECT_EQ(main->start_address.href(), "https://app.corvane.example/");
  EXPECT_EQ(main->user_agent,
            "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like "
            "Gecko) Version/17.4 Safari/605.1.15 CorvaneDesktop/1.0");
  EXPECT_EQ(main->title, "Corvane");
  EXPECT_EQ(main->inner_size, (Size{1440, 900}));
  EXPECT_EQ(main->min_inner_size, (Size{1024, 640}));
  EXPECT_FALSE(main->max_inner_size);
  EXPECT_TRUE(main->centred);
  EXPECT_TRUE(main->resizable);
  EXPECT_TRUE(main->decorations);
  EXPECT_TRUE(main->visible);
  EXPECT_FALSE(main->fullscreen);
  EXPECT_FALSE(main->maximized);
  EXPECT_TRUE(main->shell_drag_drop);
  EXPECT_FALSE(main->zoom_hotkeys);
  EXPECT_FALSE(main->private_browsing);
  EXPECT_TRUE(main->page_scripts);
  EXPECT_FALSE(main->developer_tools);
  EXPECT_FALSE(main->theme);
}

TEST(Settings, EveryDerivedAddressCarriesThePort) {
  struct Case {
    const char* host;
    const char* port;
    const char* start;
    const char* canonical_host;
    const char* return_address;
  };
  for (const Case& c : {
           Case{"app.corvane.example", "", "https://app.corvane.example/", "app.corvane.example",
                "https://app.corvane.example/desktop-auth-return?a=1"},
           Case{"localhost", "8443", "https://localhost:8443/", "localhost",
                "https://localhost:8443/desktop-auth-return?a=1"},
           // 443 is the https default and disappears from every address.
           Case{"localhost", "443", "https://localhost/", "localhost",
                "https://localhost/desktop-auth-return?a=1"},
           Case{"App.Corvane.EXAMPLE", "", "https://app.corvane.example/", "app.corvane.example",
                "https://app.corvane.example/desktop-auth-return?a=1"},
           Case{"127.0.0.1", "47443", "https://127.0.0.1:47443/", "127.0.0.1",
                "https://127.0.0.1:47443/desktop-auth-return?a=1"},
       }) {
    Result<Settings> settings = build_settings(values(c.host, c.port));
    ASSERT_TRUE(settings.ok()) << c.host << ":" << c.port << ": " << settings.error();
    EXPECT_EQ(settings->service.start_address.href(), c.start);
    EXPECT_EQ(settings->main_window().start_address.href(), c.start);
    EXPECT_EQ(settings->service.host, c.canonical_host);
    EXPECT_EQ(settings->service.address("/desktop-auth-return?a=1"), c.return_address);
  }
}

TEST(Settings, UnusableBuildValuesFailConstruction) {
  struct Case {
    BuildValues values;
    const char* message_part;
  };
  // Any host text carrying a space, path, query, fragment, user info or port is rejected as "does
  // not parse", so a port can come only from the port field. Ports outside 1 to 65535 are
  // rejected, as are ones with letters, a sign or a leading space. App ids must be dotted and
  // lower-case, with no empty or path-like labels.
  const Case cases[] = {
      {values("bad host"), "does not parse"},
      {values(""), "does not parse"},
      {values("evil.example/path"), "does not parse"},
      {values("evil.example?x"), "does not parse"},
      {values("evil.example#x"), "does not parse"},
      {values("user@evil.example"), "does not parse"},
      {values("evil.example:8080"), "does not parse"},
      {values("localhost", "0"), "invalid service port"},
      {values("localhost", "65536"), "invalid service port"},
      {values("localhost", "84a3"), "invalid service port"},
      {values("localhost", "-1"), "invalid service port"},
      {values("localhost", " 8443"), "invalid service port"},
      {values("localhost", "", ""), "not reverse-domain"},
      {values("localhost", "", "corvane"), "not reverse-domain"},
      {values("localhost", "", "App.Corvane.Shell"), "not reverse-domain"},
      {values("localhost", "", "app..shell"), "not reverse-domain"},
      {values("localhost", "", "../../etc"), "not reverse-domain"},
  };
  for (const Case& c : cases) {
    Result<Settings> settings = build_settings(c.values);
    // An accepted case stops the loop and prints the three inputs.
    ASSERT_FALSE(settings.ok()) << c.values.service_host << " " << c.values.service_port << " "
                                << c.values.app_id;
    // Only a part of the message is matched, so the wording around it may change.
    EXPECT_NE(settings.error().find(c.message_part), std::string::npos) << settings.error();
  }
}

TEST(Settings, CarriesTheDevelopmentCertificate) {
  BuildValues with_certificate = values("localhost", "8443");
  // This minimal PEM text is accepted, and the check only requires it to come back unchanged in
  // Settings.
  with_certificate.dev_certificate_pem = "-----BEGIN CERTIFICATE-----\nAA==\n-----END CERTIFICATE-----\n";
  Result<Settings> settings = build_settings(with_certificate);
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_EQ(settings->dev_certificate_pem, with_certificate.dev_certificate_pem);
}

}  // namespace
}  // namespace corvane::settings
