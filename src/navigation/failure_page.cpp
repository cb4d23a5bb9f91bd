/*
 * Builds the static HTML of the failure page. wording picks the fixed Serbian heading and text for
 * the failure kind, and kHead supplies the document head and styles. failure_page_html appends the
 * body, passing only the outside address and detail through escape_html.
 */
#include "navigation/failure_page.h"

namespace corvane::navigation {
namespace {

struct Wording {
  std::string_view heading;
  std::string_view text;
};

Wording wording(FailureKind kind) {
  switch (kind) {
    case FailureKind::unreachable:
      return {"Corvane ne može da dođe do servisa",
              "Proverite vezu sa internetom. Corvane pokušava ponovo sam i otvoriće servis čim "
              "se javi."};
    case FailureKind::certificate:
      return {"Sertifikat servisa nije pouzdan",
              "Veza sa servisom nije bezbedna, pa ga Corvane ne otvara. Ovo se ne može "
              "zaobići; Corvane će pokušati ponovo kasnije."};
    case FailureKind::crashed:
      return {"Stranica servisa je prestala da radi",
              "Corvane će je uskoro ponovo učitati."};
  }
  // Reached only for a value outside the enumerators, giving an empty heading and text.
  return {};
}

constexpr std::string_view kHead = R"(<!doctype html>
<html lang="sr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Corvane</title>
<style>
html, body { margin: 0; height: 100%; background: #5A4FE5; color: #fff;
  font-family: -apple-system, system-ui, sans-serif; }
.wrap { height: 100%; display: flex; flex-direction: column; align-items: center;
  justify-content: center; gap: 16px; padding: 0 24px; box-sizing: border-box; text-align: center; }
.dot { width: 14px; height: 14px; border-radius: 50%; background: #fff;
  animation: pulse 2s ease-in-out infinite; }
@keyframes pulse { 0%, 100% { opacity: 0.3; transform: scale(0.8); }
  50% { opacity: 1; transform: scale(1); } }
h1 { margin: 0; font-size: 22px; font-weight: 600; }
p { margin: 0; max-width: 36em; line-height: 1.5; }
.detail { font-size: 13px; opacity: 0.75; overflow-wrap: anywhere; }
</style>
</head>
<body>
<div class="wrap">
)";

}  // namespace

std::string escape_html(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Works byte by byte; the bytes of UTF-8 multibyte sequences are never ASCII, so they pass
  // through unchanged.
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      // The apostrophe is escaped too, so the output also fits single-quoted attribute values.
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string failure_page_html(FailureKind kind, std::string_view address, std::string_view detail) {
  const Wording words = wording(kind);
  std::string html(kHead);
  html += "<div class=\"dot\"></div>\n<h1>";
  // The heading and text are fixed strings from wording and go in unescaped.
  html += words.heading;
  html += "</h1>\n<p>";
  html += words.text;
  html += "</p>\n";
  // The detail paragraph is left out when both inputs are empty. With both present they are split
  // by <br>, so address "a<b" and detail "x" give "a&lt;b<br>x".
  if (!address.empty() || !detail.empty()) {
    html += "<p class=\"detail\">";
    html += escape_html(address);
    if (!address.empty() && !detail.empty()) html += "<br>";
    html += escape_html(detail);
    html += "</p>\n";
  }
  html += "</div>\n</body>\n</html>\n";
  return html;
}

}  // namespace corvane::navigation
