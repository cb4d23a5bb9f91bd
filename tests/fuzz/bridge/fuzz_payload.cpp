// Fuzzes what a page can send: request bodies in the three content types and
// the decoding of `save_download`'s arguments from them. Besides the
// sanitizers it checks the byte decoder against a second JSON reader: when
// that reader accepts the whole JSON text and finds `bytes` to be an array of
// integers 0 to 255 (and `filename` a string), the bridge must decode exactly
// those bytes; when the bridge decodes bytes from a text the second reader
// accepts, they must agree.
//
// Input layout: one selector byte (content type), then the body.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/argument_reader.h"
#include "bridge/payload.h"

namespace {

using corvane::bridge::ArgumentReader;
using corvane::bridge::ByteBuffer;
using corvane::bridge::Payload;

constexpr std::string_view kTypes[] = {corvane::bridge::kJsonContentType,
                                       corvane::bridge::kBytesContentType,
                                       corvane::bridge::kArgsWithBytesContentType};

// The bytes a plain JSON reader finds, or nothing when `bytes` is not a byte array.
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
  ArgumentReader reader(*payload, "save_download");
  const auto filename = reader.string("filename");
  if (type != kTypes[0]) {
    if (filename) (void)reader.bytes("bytes");
    return 0;
  }

  // The reference reader, on texts whose top-level keys are all different
  // (with a key given twice, readers may keep either value) and without NUL
  // bytes (which it takes for the end of the text; they are not JSON).
  if (body.find('\0') != std::string_view::npos) return 0;
  std::vector<std::string> keys;
  const auto document = nlohmann::json::parse(
      body,
      [&keys](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (depth == 1 && event == nlohmann::json::parse_event_t::key) keys.push_back(parsed);
        return true;
      },
      false);
  std::sort(keys.begin(), keys.end());
  const bool unique_keys = std::adjacent_find(keys.begin(), keys.end()) == keys.end();
  const auto expected = document.is_discarded() || !unique_keys
                            ? std::nullopt
                            : reference_bytes(document);
  if (!filename) {
    if (expected) fail_with("a file name the reference reads was refused", filename.error());
    return 0;
  }
  const auto bytes = reader.bytes("bytes");
  if (!expected) return 0;
  if (!bytes) fail_with("a byte array the reference reads was refused", bytes.error());
  const auto got = bytes->bytes();
  if (std::vector<std::uint8_t>(got.begin(), got.end()) != *expected) {
    fail_with("decoded bytes differ from the reference", "");
  }
  return 0;
}
