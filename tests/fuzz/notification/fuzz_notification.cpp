// Fuzzes the arguments of "plugin:notification|notify" as a page can send
// them, in the three body types. Besides the sanitizers it checks the record
// against a second JSON reader:
// - a record is decoded only from a text that reader takes, whose `options`
//   is an object or an array;
// - the texts that reach the desktop (title, body, sound) are exactly the
//   reader's strings, and the title falls back to the product name.
//
// Input layout: one selector byte (body type), then the body.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/notification_record.h"
#include "bridge/payload.h"

namespace {

using corvane::bridge::ByteBuffer;
using corvane::bridge::Payload;

constexpr std::string_view kTypes[] = {corvane::bridge::kJsonContentType,
                                       corvane::bridge::kBytesContentType,
                                       corvane::bridge::kArgsWithBytesContentType};
constexpr std::string_view kProduct = "Corvane";

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The reader's string member `name` of `options`, when it is one.
std::optional<std::string> text_member(const nlohmann::json& options, const char* name) {
  const auto found = options.find(name);
  if (found == options.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view type = kTypes[data[0] % 3];
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  auto payload = Payload::from_body(type, ByteBuffer::copy_of(body));
  if (!payload) return 0;
  auto record = corvane::bridge::decode_notify_arguments(*payload);
  if (!record) {
    check(!record.error().empty(), "an argument error without a message");
    return 0;
  }
  // Byte members travel beside the JSON text; the reader sees plain JSON bodies only.
  if (type != kTypes[0]) return 0;

  const std::string_view text = payload->json_text();
  check(text.find('\0') == std::string_view::npos, "a record from a text holding NUL");
  const auto document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  check(document.is_object(), "a record from a text the reader refuses");
  const auto options = document.find("options");
  check(options != document.end() && (options->is_object() || options->is_array()),
        "a record without an options object or array");

  const std::optional<std::string> sound = record->sound;
  const auto shown = corvane::bridge::desktop_notification(std::move(record).value(), kProduct);
  if (options->is_object()) {
    check(shown.title == text_member(*options, "title").value_or(std::string(kProduct)),
          "the title differs from the reader's");
    check(shown.body == text_member(*options, "body").value_or(""),
          "the body differs from the reader's");
    check(sound == text_member(*options, "sound"), "the sound differs from the reader's");
  }
  check(shown.sound == sound, "the sound was not passed on");
  return 0;
}
