/*
 * Reads and writes the name/value list of an application/x-www-form-urlencoded query. Parsing cuts
 * the input on '&' and each piece at its first '=', and both halves go through decode_form_text.
 * Serializing percent-encodes each name and value with the form set and always writes the '=', so
 * "a" parses to ("a", "") and is written back as "a=".
 */
#include "url/url_search_params.h"

#include <algorithm>

#include "url/percent_encoding.h"
#include "url/url_chars.h"

namespace corvane::url {
namespace {

std::string decode_form_text(std::string_view text) {
  std::string with_spaces(text);
  // '+' becomes a space before percent-decoding, so "%2B" still decodes to a literal '+' rather
  // than a space.
  std::replace(with_spaces.begin(), with_spaces.end(), '+', ' ');
  std::string decoded = percent_decode(with_spaces);
  if (!detail::is_valid_utf8(decoded)) {
    decoded = detail::to_valid_utf8(decoded);
  }
  return decoded;
}

}  // namespace

FormEntries parse_form_urlencoded(std::string_view input) {
  FormEntries entries;
  while (!input.empty()) {
    std::size_t amp = input.find('&');
    std::string_view piece = input.substr(0, amp);
    input = amp == std::string_view::npos ? std::string_view() : input.substr(amp + 1);
    if (piece.empty()) {
      continue;
    }
    std::size_t eq = piece.find('=');
    std::string_view name = piece.substr(0, eq);
    std::string_view value =
        eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
    entries.emplace_back(decode_form_text(name), decode_form_text(value));
  }
  return entries;
}

std::string serialize_form_urlencoded(const FormEntries& entries) {
  std::string out;
  for (const auto& [name, value] : entries) {
    if (!out.empty()) {
      out.push_back('&');
    }
    percent_encode_append(out, name, EncodeSet::FormUrlencoded);
    out.push_back('=');
    percent_encode_append(out, value, EncodeSet::FormUrlencoded);
  }
  return out;
}

}  // namespace corvane::url
