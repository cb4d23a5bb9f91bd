/*
 * Reads single named arguments of a page command, as a string or as a byte sequence, from a call's
 * payload, and turns every mismatch into the "invalid args" message with a reason that names what
 * was found. A raw-bytes payload is refused, and a byte member carried beside the JSON is taken as
 * it is. Otherwise the JSON text is parsed lazily with the simdjson on-demand parser. Its state
 * lives in one Parsed record that is made on the first lookup and rewound for each later one, so a
 * member must be read before the next lookup. The helpers at the end build the reason texts.
 */
#include "bridge/argument_reader.h"

#include <simdjson.h>

#include <charconv>
#include <cstdio>
#include <new>
#include <optional>

namespace corvane::bridge {
namespace {

namespace od = simdjson::ondemand;

// Reported under the key being read, like any other reason, whenever an allocation throws
// std::bad_alloc.
constexpr std::string_view kOutOfMemory = "not enough memory to decode the payload";

std::string json_error(simdjson::error_code error) { return simdjson::error_message(error); }

// What the decoder says it found, e.g. "integer `5`", "map", "null".
std::string describe(od::value& value) {
  // An error while classifying or reading the value becomes the parser's own error text in place
  // of a description.
  od::json_type type;
  if (const auto error = value.type().get(type)) {
    return json_error(error);
  }
  switch (type) {
    case od::json_type::array:
      return "sequence";
    case od::json_type::object:
      return "map";
    case od::json_type::null:
      return "null";
    case od::json_type::boolean: {
      bool flag = false;
      if (const auto error = value.get_bool().get(flag)) {
        return json_error(error);
      }
      return flag ? "boolean `true`" : "boolean `false`";
    }
    case od::json_type::string: {
      std::string_view text;
      if (const auto error = value.get_string().get(text)) {
        return json_error(error);
      }
      return "string " + quoted_text(text);
    }
    case od::json_type::number:
      break;
  }
  // The raw token is kept so that the sign check and the std::from_chars fallback below can work
  // on the number's text.
  const std::string_view token = value.raw_json_token();
  od::number_type kind{};
  const bool classified = value.get_number_type().get(kind) == simdjson::SUCCESS;
  // Integers that do not fit 64 bits fall through and read as floating point.
  std::uint64_t positive = 0;
  if (classified && kind == od::number_type::unsigned_integer &&
      value.get_uint64().get(positive) == simdjson::SUCCESS) {
    return "integer `" + std::to_string(positive) + "`";
  }
  std::int64_t negative = 0;
  // "-0" is read as the floating point value -0.0, not as an integer.
  if (classified && kind == od::number_type::signed_integer &&
      value.get_int64().get(negative) == simdjson::SUCCESS && negative != 0) {
    return "integer `" + std::to_string(negative) + "`";
  }
  // Other numbers are read as double. If the parser cannot do this, std::from_chars retries on the
  // token, and a token neither accepts is shown as "number <token>".
  double number = 0;
  if (value.get_double().get(number) != simdjson::SUCCESS) {
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
    if (error != std::errc() || end == token.data()) {
      return "number " + std::string(token);
    }
  }
  // A zero with a leading '-' keeps its sign, so "-0" is shown as floating point `-0.0`.
  if (number == 0 && !token.empty() && token.front() == '-') {
    number = -0.0;
  }
  return "floating point `" + float_text(number) + "`";
}

std::string invalid_type(od::value& value, std::string_view expected) {
  return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

// Why a JSON array element is not a u8.
std::string not_a_byte(od::value& value) {
  // An integer is of the right type but out of range; anything else is of the wrong type.
  const std::string found = describe(value);
  // For example, 300 gives "invalid value: integer `300`, expected u8", while 1.5 gives "invalid
  // type: floating point `1.5`, expected u8".
  const char* kind = found.starts_with("integer") ? "invalid value: " : "invalid type: ";
  return kind + found + ", expected u8";
}

bool is_json_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The common case, decoded without the parser's per-element overhead (the
// parser has already found where the array starts): '[' then integers 0 to
// 255 written plainly ("0", or 1 to 3 digits without a leading zero) between
// commas, JSON white space, ']'. Returns false at the first character that
// does not fit, leaving the array to the parser. `end` is followed by zeroed
// padding, which fits nothing, so reads stop there.
bool decode_plain_bytes(const char* at, const char* end, std::vector<std::uint8_t>& out) {
  // Traces: "[1, 255]" yields 1 and 255. "[256]" fails the range check, "[1234]" stops at its
  // fourth digit, and "[01]" stops at the digit after the leading zero, because a zero reads no
  // further digits.
  if (at == end || *at != '[') {
    return false;
  }
  // Every element takes at least two characters ("0,"), so this never grows;
  // pages of the reservation that stay unused are never touched.
  out.reserve(static_cast<std::size_t>(end - at) / 2 + 1);
  ++at;
  while (is_json_space(*at)) {
    ++at;
  }
  if (*at == ']') {
    return true;
  }
  for (;;) {
    if (at >= end) {
      return false;
    }
    // Unsigned arithmetic turns characters below '0' into large values, so a single comparison
    // with 9 rejects every non-digit, including the zeroed padding.
    unsigned value = static_cast<unsigned char>(*at) - '0';
    if (value > 9) {
      return false;
    }
    ++at;
    if (value != 0) {
      for (int more = 0; more < 2; ++more) {
        const unsigned digit = static_cast<unsigned char>(*at) - '0';
        if (digit > 9) {
          break;
        }
        value = value * 10 + digit;
        ++at;
      }
    }
    if (static_cast<unsigned>(static_cast<unsigned char>(*at) - '0') <= 9 || value > 255) {
      return false;
    }
    out.push_back(static_cast<std::uint8_t>(value));
    while (is_json_space(*at)) {
      ++at;
    }
    if (*at == ']') {
      return true;
    }
    if (*at != ',') {
      return false;
    }
    ++at;
    while (is_json_space(*at)) {
      ++at;
    }
  }
}

}  // namespace

// Made on first use behind a pointer, so a reader that never looks up a JSON member never creates
// a parser.
struct ArgumentReader::Parsed {
  od::parser parser;
  od::document document;
  od::value member;  // the member `find` found last
};

ArgumentReader::ArgumentReader(const Payload& payload, std::string_view command)
    : payload_(payload), command_(command) {}

ArgumentReader::~ArgumentReader() = default;

Failure ArgumentReader::failure(std::string_view key, std::string_view reason) const {
  return fail(invalid_args_message(key, command_, reason));
}

// Returns no value when the key is found, leaving the member in parsed_->member; otherwise returns
// the reason to report, either a parse error or the missing-key text. Only the first member whose
// unescaped name matches is taken.
std::optional<std::string> ArgumentReader::find(std::string_view key) {
  if (!parsed_) {
    parsed_ = std::make_unique<Parsed>();
    const std::string_view text = payload_.json_text();
    if (const auto error =
            parsed_->parser.iterate(text.data(), text.size(), text.size() + ByteBuffer::kPadding)
                .get(parsed_->document)) {
      return json_error(error);
    }
  } else {
    // On-demand documents are read forward only once, so each later lookup starts again from the
    // top, and any member value read earlier can no longer be used.
    parsed_->document.rewind();
  }
  const std::string missing = "command " + command_ + " missing required key " + std::string(key);
  od::json_type type;
  if (const auto error = parsed_->document.type().get(type)) {
    return json_error(error);
  }
  // A payload that is not an object has no members, so every key is reported as missing.
  if (type != od::json_type::object) {
    return missing;
  }
  od::object object;
  if (const auto error = parsed_->document.get_object().get(object)) {
    return json_error(error);
  }
  for (auto field : object) {
    std::string_view name;
    if (const auto error = field.unescaped_key().get(name)) {
      return json_error(error);
    }
    if (name == key) {
      if (const auto error = field.value().get(parsed_->member)) {
        return json_error(error);
      }
      return std::nullopt;
    }
  }
  return missing;
}

std::string ArgumentReader::bytes_payload_reason(std::string_view key) const {
  return "command " + command_ + " expected a value for key " + std::string(key) +
         " but the IPC call used a bytes payload";
}

Result<std::string> ArgumentReader::string(std::string_view key) {
  try {
    // A raw-bytes payload has no named members, so any key fails with the bytes-payload reason.
    if (payload_.is_raw_bytes()) {
      return failure(key, bytes_payload_reason(key));
    }
    // A byte member stands for a JSON array, so it is described as a sequence.
    if (payload_.byte_member(key) != nullptr) {
      return failure(key, "invalid type: sequence, expected a string");
    }
    if (auto reason = find(key)) {
      return failure(key, *reason);
    }
    od::value& member = parsed_->member;
    std::string_view text;
    if (member.get_string().get(text) == simdjson::SUCCESS) {
      return std::string(text);
    }
    return failure(key, invalid_type(member, "a string"));
  } catch (const std::bad_alloc&) {
    return failure(key, kOutOfMemory);
  }
}

Result<ByteArgument> ArgumentReader::bytes(std::string_view key) {
  try {
    if (payload_.is_raw_bytes()) {
      return failure(key, bytes_payload_reason(key));
    }
    // The view points into the payload, so this argument is valid only while the payload lives.
    if (const Payload::ByteMember* member = payload_.byte_member(key)) {
      return ByteArgument(member->content);
    }
    if (auto reason = find(key)) {
      return failure(key, *reason);
    }
    od::value& member = parsed_->member;
    // The token is taken before get_array consumes the value; its data pointer marks the '[' where
    // the fast path starts.
    const std::string_view array_start = member.raw_json_token();
    od::array array;
    if (member.get_array().get(array) != simdjson::SUCCESS) {
      return failure(key, invalid_type(member, "a sequence"));
    }
    std::vector<std::uint8_t> decoded;
    const std::string_view text = payload_.json_text();
    const char* start = array_start.data();
    // The fast path is given the end of the whole text, not the end of the array, and it stops at
    // the closing ']'.
    if (decode_plain_bytes(start, text.data() + text.size(), decoded)) {
      return ByteArgument(std::move(decoded));
    }
    // Anything else (signs, fractions, exponents, other types, broken text)
    // takes the parser's own element-by-element path, which names the fault.
    decoded.clear();
    // Elements are read again from the start of the array. The first one that is not an integer
    // from 0 to 255 decides the reason, and the elements after it are not examined.
    for (auto element : array) {
      std::uint64_t number = 0;
      if (element.get_uint64().get(number) == simdjson::SUCCESS && number <= 255) {
        decoded.push_back(static_cast<std::uint8_t>(number));
        continue;
      }
      od::value value;
      if (const auto error = element.get(value)) {
        return failure(key, json_error(error));
      }
      return failure(key, not_a_byte(value));
    }
    return ByteArgument(std::move(decoded));
  } catch (const std::bad_alloc&) {
    return failure(key, kOutOfMemory);
  }
}

std::string invalid_args_message(std::string_view key, std::string_view command,
                                 std::string_view reason) {
  std::string message = "invalid args `";
  message.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return message;
}

// Digits from the scientific form are placed around a point set exponent + 1 digits in. For
// example, 2.5e-01 gives point 0 and "0.25", and 1e+21 gives the single digit followed by 21
// zeros, then ".0".
std::string float_text(double value) {
  // Shortest round-trip digits in scientific form, e.g. "-1.25e+02".
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (error != std::errc()) {
    return "NaN";
  }
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  if (text == "inf" || text == "-inf" || text.find("nan") != std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  if (text.front() == '-') {
    out = "-";
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e)) {
    if (c != '.') {
      digits += c;
    }
  }
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  // The decimal point goes after `point` digits.
  const int point = exponent + 1;
  // A point at zero or below puts zeros between "0." and the digits; a point past the last digit
  // adds zeros before ".0".
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string quoted_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char escaped[12];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace corvane::bridge
