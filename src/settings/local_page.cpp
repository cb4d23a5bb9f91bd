/*
 * Maps a local request path to a list of candidate asset keys and tries them in order against an
 * AssetTable. The first body found is labelled with a MIME type sniffed from its bytes. The
 * percent-decoded path is made into valid UTF-8 before keys are built. The final candidate,
 * "/index.html", is the fallback for every path.
 */
#include "settings/local_page.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>

#include "url/percent_encoding.h"

namespace corvane::settings {
namespace {

std::string utf8_with_replacement(std::string_view bytes) {
  std::string out;
  // ICU replaces ill-formed sequences with U+FFFD while converting, so the output is always
  // well-formed UTF-8.
  icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())))
      .toUTF8String(out);
  return out;
}

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_whitespace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool starts_with_case_insensitive(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) { return p == ascii_upper(t); });
}

// The markup openings of the web's content sniffing rules, each of which must
// be followed by a space or ">".
bool looks_like_html(std::string_view text) {
  static constexpr std::array<std::string_view, 17> kOpenings = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1",    "<DIV", "<FONT", "<TABLE",
      "<A",             "<STYLE", "<TITLE", "<B",    "<BODY",   "<BR",    "<P",   "<!--"};
  for (std::string_view opening : kOpenings) {
    // An opening that ends the text does not count: "<html" alone is not markup, while "<html>"
    // is.
    if (!starts_with_case_insensitive(text, opening) || text.size() == opening.size()) continue;
    const char next = text[opening.size()];
    if (next == ' ' || next == '>') return true;
  }
  return false;
}

bool is_binary_byte(unsigned char c) {
  return c <= 0x08 || c == 0x0b || (c >= 0x0e && c <= 0x1a) || (c >= 0x1c && c <= 0x1f);
}

}  // namespace

std::vector<std::string> local_asset_candidates(std::string_view request_path) {
  // Only one slash is removed, so "/docs//" becomes "/docs/".
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = utf8_with_replacement(url::percent_decode(request_path));
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  const std::string key = "/" + path;
  // For example, "/about" gives "/about", "/about.html", "/about/index.html", "/index.html". The
  // paths "" and "/" both give "/index.html" as the first and the last candidate.
  return {key, key + ".html", key + "/index.html", "/index.html"};
}

std::optional<LocalResponse> answer_local_request(std::string_view request_path, const AssetTable& assets) {
  for (const std::string& key : local_asset_candidates(request_path)) {
    // Each try scans the table, and only a matching key costs a decompression.
    if (std::optional<std::string> body = assets.lookup(key)) {
      std::string type = sniff_content_type(*body);
      return LocalResponse{std::move(*body), std::move(type)};
    }
  }
  return std::nullopt;
}

std::string sniff_content_type(std::string_view content) {
  std::string_view text = content;
  while (!text.empty() && is_whitespace(text.front())) text.remove_prefix(1);
  if (looks_like_html(text)) return "text/html";
  if (text.starts_with("<?xml")) return "text/xml";
  // A byte order mark says text even where UTF-16 puts zero bytes.
  if (content.starts_with("\xFE\xFF") || content.starts_with("\xFF\xFE") || content.starts_with("\xEF\xBB\xBF")) {
    return "text/plain";
  }
  // Tab, LF, FF, CR and ESC (0x1b) are not binary bytes, so ordinary text with those characters
  // stays "text/plain".
  const bool binary =
      std::any_of(content.begin(), content.end(), [](char c) { return is_binary_byte(static_cast<unsigned char>(c)); });
  return binary ? "application/octet-stream" : "text/plain";
}

}  // namespace corvane::settings
