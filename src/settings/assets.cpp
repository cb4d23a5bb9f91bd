/*
 * Serves the built-in web assets, which are stored as Brotli streams, and writes the service
 * authority into them. An AssetTable copies the compiled table and then appends any extra entries.
 * Each lookup scans for the first entry whose key matches exactly and decompresses that entry
 * again on every call. It then replaces every placeholder with the authority, escaped so that it
 * can sit inside a double-quoted script string. make_built_in_asset_table binds the compiled table
 * to one authority.
 */
#include "settings/assets.h"

#include <brotli/decode.h>

#include <array>
#include <memory>
#include <utility>

namespace corvane::settings {
namespace {

using Decoder = std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)>;

// The authority is written inside a double-quoted script string of an HTML
// page: quotes, backslashes and control bytes are escaped, and "<" too so that
// no value can close the script element.
std::string escape_for_script_string(std::string_view text) {
  // Each escaped byte becomes "\x" plus two lower-case hex digits, so "<" (0x3c) is written as
  // "\x3c".
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<') {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text (at + to.size()), so a replacement that itself
  // contains `from` is never scanned again and cannot make the loop run forever.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> stream) {
  // The unique_ptr destroys the decoder on every return path, including the early failures.
  Decoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  std::string out;
  // Output is produced one 16 KiB chunk at a time, and each pass keeps only the bytes it wrote:
  // chunk.size() - available_out.
  std::array<std::uint8_t, 16 * 1024> chunk{};
  const std::uint8_t* next_in = stream.data();
  std::size_t available_in = stream.size();
  for (;;) {
    std::uint8_t* next_out = chunk.data();
    std::size_t available_out = chunk.size();
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // This appends before the result is examined, so the last chunk written alongside SUCCESS is
    // kept.
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        // The output chunk filled up, so the loop calls again with a fresh chunk and the remaining
        // input.
        continue;
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean it is not the one stored.
        if (available_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated: all input is given at once
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
    // This is reached only for a result value outside the four handled above, which counts as
    // failure.
    return std::nullopt;
  }
}

AssetTable::AssetTable(std::span<const StoredAsset> stored, std::string service_authority,
                       std::span<const StoredAsset> extra)
    : stored_(stored.begin(), stored.end()), service_authority_(std::move(service_authority)) {
  // Extras come after the built-in entries, and lookup returns the first match, so a built-in
  // asset wins when a key appears in both.
  stored_.insert(stored_.end(), extra.begin(), extra.end());
}

std::optional<std::string> AssetTable::lookup(std::string_view key) const {
  for (const StoredAsset& asset : stored_) {
    if (asset.key != key) continue;
    std::optional<std::string> content = brotli_decompress(asset.brotli);
    // The authority is escaped and substituted on each lookup, after decompression succeeds; a
    // failed stream returns nothing untouched.
    if (content) replace_all(*content, kServiceAuthorityPlaceholder, escape_for_script_string(service_authority_));
    return content;
  }
  return std::nullopt;
}

AssetTable make_built_in_asset_table(std::string service_authority,
                                     std::span<const StoredAsset> extra) {
  return AssetTable(built_in_assets(), std::move(service_authority), extra);
}

}  // namespace corvane::settings
