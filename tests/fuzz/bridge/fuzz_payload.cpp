// Fuzzes what a page can send: request bodies in the three content types and
// the decoding of `save_download`'s arguments from them. Besides the
// sanitizers it checks the decoder against a second, strict JSON reader:
// - the decoder takes a JSON text only when that reader accepts it too, with
//   no member name twice in the argument object, no number a double cannot
//   hold and no nesting past the decoder's bound;
// - when that reader finds `filename` a string and `bytes` an array of
//   integers 0 to 255, the decoder decodes exactly those bytes.
//
// Input layout: one selector byte (content type), then the body.
// Dictionary of malformed and hostile bodies: hostile_bodies.dict.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/json_scanner.h"
#include "bridge/payload.h"
#include "bridge/save_download_args.h"

namespace {

using corvane::bridge::ByteBuffer;
using corvane::bridge::Payload;

constexpr std::string_view kTypes[] = {corvane::bridge::kJsonContentType,
                                       corvane::bridge::kBytesContentType,
                                       corvane::bridge::kArgsWithBytesContentType};

// The deepest nesting of arrays and objects in a JSON text.
int nesting(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// The second reader's verdict on a JSON text.
struct Reference {
  bool accepted = false;
  nlohmann::json document;
};

Reference reference(std::string_view text) {
  // The reader takes a NUL byte for the end of the text; JSON has none anywhere.
  if (text.find('\0') != std::string_view::npos) return {};
  std::vector<std::string> keys;
  bool out_of_range = false;
  Reference result;
  result.document = nlohmann::json::parse(
      text,
      [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (depth == 1 && event == nlohmann::json::parse_event_t::key) keys.push_back(parsed);
        if (event == nlohmann::json::parse_event_t::value && parsed.is_number_float() &&
            !std::isfinite(parsed.get<double>())) {
          out_of_range = true;
        }
        return true;
      },
      false);
  std::sort(keys.begin(), keys.end());
  result.accepted = !result.document.is_discarded() && !out_of_range &&
                    std::adjacent_find(keys.begin(), keys.end()) == keys.end() &&
                    nesting(text) <= corvane::bridge::json::Scanner::kMaxDepth;
  return result;
}

// The bytes the second reader finds, or nothing when the arguments do not fit.
std::optional<std::vector<std::uint8_t>> reference_bytes(const nlohmann::json& document) {
  if (!document.is_object()) return std::nullopt;
  const auto filename = document.find("filename");
  const auto bytes = document.find("bytes");
  if (filename == document.end() || !filename->is_string()) return std::nullopt;
  if (bytes == document.end() || !bytes->is_array()) return std::nullopt;
  std::vector<std::uint8_t> out;
  for (const auto& element : *bytes) {
    if (!element.is_number_unsigned() || element.get<std::uint64_t>() > 255) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(element.get<std::uint64_t>()));
  }
  return out;
}

[[noreturn]] void fail_with(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view type = kTypes[data[0] % 3];
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  auto payload = Payload::from_body(type, ByteBuffer::copy_of(body));
  if (!payload) return 0;
  const auto decoded = corvane::bridge::args::decode(corvane::bridge::kSaveDownloadArgs, *payload);
  if (payload->is_raw_bytes()) return 0;

  const Reference second = reference(payload->json_text());
  if (decoded && !second.accepted) {
    fail_with("the decoder took a text the reference refuses", std::string(payload->json_text()));
  }
  if (type != kTypes[0] || !second.accepted) return 0;
  const auto expected = reference_bytes(second.document);
  if (!expected) return 0;
  if (!decoded) fail_with("arguments the reference reads were refused", decoded.error());
  const auto got = decoded->bytes.bytes();
  if (std::vector<std::uint8_t>(got.begin(), got.end()) != *expected) {
    fail_with("decoded bytes differ from the reference", "");
  }
  return 0;
}
