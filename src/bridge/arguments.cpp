#include "bridge/arguments.h"

#include <simdjson.h>

#include <algorithm>
#include <limits>
#include <new>

#include "bridge/json_scanner.h"

namespace corvane::bridge::args {

class Value {
 public:
  explicit Value(json::Scanner& text) : scanner(&text) {}
  explicit Value(const Payload::ByteMember& member) : byte_member(&member) {}

  json::Scanner* scanner = nullptr;
  const Payload::ByteMember* byte_member = nullptr;
};

namespace {

constexpr std::string_view kOutOfMemory = "not enough memory to decode the payload";

// "invalid type: <what the value is>, expected <expected>", consuming the value.
std::string mismatch(Value& value, std::string_view expected) {
  // A byte member stands for the JSON array of its byte values.
  const std::string found = value.byte_member ? "sequence" : value.scanner->describe();
  return "invalid type: " + found + ", expected " + std::string(expected);
}

template <class Int>
Reason read_integer(Value& value, Int& out, std::string_view expected) {
  if (value.byte_member || !json::Scanner::starts_number(value.scanner->peek())) {
    return mismatch(value, expected);
  }
  const auto number = value.scanner->number();
  if (!number) return "";  // the text is broken; its fault is reported instead
  using Limits = std::numeric_limits<Int>;
  switch (number->kind) {
    case json::Number::Kind::unsigned_integer:
      if (number->unsigned_value <= static_cast<std::uint64_t>(Limits::max())) {
        out = static_cast<Int>(number->unsigned_value);
        return std::nullopt;
      }
      break;
    case json::Number::Kind::negative_integer:
      if constexpr (Limits::is_signed) {
        if (number->negative_value >= static_cast<std::int64_t>(Limits::min())) {
          out = static_cast<Int>(number->negative_value);
          return std::nullopt;
        }
      }
      break;
    case json::Number::Kind::floating:
      return "invalid type: " + json::describe(*number) + ", expected " + std::string(expected);
  }
  return "invalid value: " + json::describe(*number) + ", expected " + std::string(expected);
}

bool is_json_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The common case of a byte array, decoded without per-element overhead: '['
// then integers 0 to 255 written plainly ("0", or 1 to 3 digits without a
// leading zero) between commas, JSON white space, ']'. Returns the position
// after the ']', or nullptr at the first character that does not fit, leaving
// the array to the element-by-element path. Everything it accepts is valid
// JSON, so nothing it passes over needs checking again. `end` is followed by
// zeroed padding, which fits nothing, so reads stop there.
const char* decode_plain_bytes(const char* at, const char* end, std::vector<std::uint8_t>& out) {
  if (at == end || *at != '[') return nullptr;
  // Every element takes at least two characters ("0,"), so this never grows;
  // pages of the reservation that stay unused are never touched.
  out.reserve(static_cast<std::size_t>(end - at) / 2 + 1);
  ++at;
  while (is_json_space(*at)) ++at;
  if (*at == ']') return at + 1;
  for (;;) {
    if (at >= end) return nullptr;
    unsigned value = static_cast<unsigned char>(*at) - '0';
    if (value > 9) return nullptr;
    ++at;
    if (value != 0) {
      for (int more = 0; more < 2; ++more) {
        const unsigned digit = static_cast<unsigned char>(*at) - '0';
        if (digit > 9) break;
        value = value * 10 + digit;
        ++at;
      }
    }
    if (static_cast<unsigned>(static_cast<unsigned char>(*at) - '0') <= 9 || value > 255) {
      return nullptr;
    }
    out.push_back(static_cast<std::uint8_t>(value));
    while (is_json_space(*at)) ++at;
    if (*at == ']') return at + 1;
    if (*at != ',') return nullptr;
    ++at;
    while (is_json_space(*at)) ++at;
  }
}

// Whether a member name is given twice (names as decoded, escapes resolved).
std::optional<std::string> repeated_name(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end());
  const auto twice = std::adjacent_find(names.begin(), names.end());
  if (twice == names.end()) return std::nullopt;
  return *twice;
}

// A fault and the member it is reported under (a broken text: the first).
struct Fault {
  std::size_t field = 0;
  std::string reason;
};

// What reading the members of one record found.
struct Members {
  explicit Members(std::size_t count) : present(count, false), reasons(count) {}

  // The first fault in member order.
  template <class Missing>
  std::optional<Fault> first_fault(std::span<const Field> fields, Missing missing) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (reasons[i]) return Fault{i, *reasons[i]};
      if (!present[i] && fields[i].required) return Fault{i, missing(fields[i].name)};
    }
    return std::nullopt;
  }

  void read(std::size_t index, Value& value, detail::MemberReader reader) {
    present[index] = true;
    reasons[index] = reader.read(reader.schema, reader.record, index, value);
  }

  std::vector<bool> present;
  std::vector<Reason> reasons;
  std::vector<std::string> names;  // every member name of the object
};

// Reads the listed members of the JSON object at the scanner; anything else
// (including members not listed) is only checked.
void read_object(json::Scanner& scanner, std::span<const Field> fields,
                 detail::MemberReader reader, Members& members) {
  scanner.object([&](const std::string& name) {
    members.names.push_back(name);
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const Field& f) { return f.name == name; });
    const auto index = static_cast<std::size_t>(field - fields.begin());
    if (field == fields.end() || members.present[index]) {
      scanner.skip();  // a repeated name is reported once the object is read
      return;
    }
    Value value(scanner);
    members.read(index, value, reader);
  });
}

std::string duplicate_reason(std::string_view name) {
  return "duplicate member `" + std::string(name) + "`";
}

// The argument object of a call: the fault of its JSON text, else of the
// first failing member.
std::optional<Fault> read_arguments(const Payload& payload, std::string_view command,
                                    std::span<const Field> fields, detail::MemberReader reader) {
  const std::string_view text = payload.json_text();
  if (!simdjson::validate_utf8(text.data(), text.size())) {
    return Fault{0, "invalid JSON: not valid UTF-8"};
  }
  json::Scanner scanner(text);
  Members members(fields.size());
  if (scanner.peek() == '{') {
    read_object(scanner, fields, reader, members);
  } else {
    scanner.skip();  // not an object: no members
  }
  if (!scanner.finish()) return Fault{0, scanner.error()};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (const Payload::ByteMember* member = payload.byte_member(fields[i].name)) {
      members.names.emplace_back(fields[i].name);
      if (!members.present[i]) {
        Value value(*member);
        members.read(i, value, reader);
      }
    }
  }
  if (auto twice = repeated_name(members.names)) return Fault{0, duplicate_reason(*twice)};
  return members.first_fault(fields, [&](std::string_view key) {
    return "command " + std::string(command) + " missing required key " + std::string(key);
  });
}

}  // namespace

namespace detail {

Result<void> decode_payload(const Payload& payload, std::string_view command,
                            std::span<const Field> fields, MemberReader reader) {
  if (fields.empty()) return {};  // a command without arguments ignores its payload
  if (payload.is_raw_bytes()) {
    const std::string key(fields.front().name);
    return fail(invalid_args_message(key, command,
                                     "command " + std::string(command) + " expected a value for key " +
                                         key + " but the IPC call used a bytes payload"));
  }
  try {
    if (auto fault = read_arguments(payload, command, fields, reader)) {
      return fail(invalid_args_message(fields[fault->field].name, command, fault->reason));
    }
  } catch (const std::bad_alloc&) {
    return fail(invalid_args_message(fields.front().name, command, kOutOfMemory));
  }
  return {};
}

Result<void> decode_text(const JsonText& text, std::string_view command, std::string_view key,
                         std::span<const Field> fields, MemberReader reader) {
  try {
    // The scanner reads up to one byte past the text: the string's terminator.
    json::Scanner scanner(text.text);
    if (!simdjson::validate_utf8(text.text.data(), text.text.size())) {
      return fail(invalid_args_message(key, command, "invalid JSON: not valid UTF-8"));
    }
    Value value(scanner);
    Reason reason = decode_record(value, fields, reader);
    if (scanner.failed()) reason = scanner.error();
    if (!reason && !scanner.finish()) reason = scanner.error();
    if (reason) return fail(invalid_args_message(key, command, *reason));
  } catch (const std::bad_alloc&) {
    return fail(invalid_args_message(key, command, kOutOfMemory));
  }
  return {};
}

Reason decode_record(Value& value, std::span<const Field> fields, MemberReader reader) {
  if (value.byte_member) return mismatch(value, "a map or a sequence");
  json::Scanner& scanner = *value.scanner;
  Members members(fields.size());
  std::optional<std::size_t> extra;  // the length of an array too long for the record
  switch (scanner.peek()) {
    case '{':
      read_object(scanner, fields, reader, members);
      break;
    case '[': {
      std::size_t index = 0;
      scanner.array([&] {
        if (index < fields.size()) {
          Value element(scanner);
          members.read(index, element, reader);
        } else {
          scanner.skip();
        }
        ++index;
      });
      if (index > fields.size()) extra = index;
      break;
    }
    default:
      return mismatch(value, "a map or a sequence");
  }
  if (scanner.failed()) return "";  // the text's own fault is reported instead
  if (auto twice = repeated_name(members.names)) return duplicate_reason(*twice);
  auto fault = members.first_fault(fields, [](std::string_view name) {
    return "missing required member `" + std::string(name) + "`";
  });
  if (fault && !members.present[fault->field]) return fault->reason;
  if (fault) return "member `" + std::string(fields[fault->field].name) + "`: " + fault->reason;
  if (extra) {
    return "invalid length " + std::to_string(*extra) + ", expected at most " +
           std::to_string(fields.size()) + " elements";
  }
  return std::nullopt;
}

}  // namespace detail

Reason read(Value& value, std::string& out) {
  if (value.byte_member || value.scanner->peek() != '"') return mismatch(value, "a string");
  auto text = value.scanner->string();
  if (text) out = std::move(*text);
  return std::nullopt;
}

Reason read(Value& value, std::optional<std::string>& out) {
  if (!value.byte_member && value.scanner->peek() == 'n') {
    value.scanner->null();
    out.reset();
    return std::nullopt;
  }
  if (value.byte_member || value.scanner->peek() != '"') {
    return mismatch(value, "a string or null");
  }
  out = value.scanner->string();
  return std::nullopt;
}

Reason read(Value& value, bool& out) {
  const char c = value.byte_member ? '\0' : value.scanner->peek();
  if (c != 't' && c != 'f') return mismatch(value, "a boolean");
  out = value.scanner->boolean().value_or(false);
  return std::nullopt;
}

Reason read(Value& value, std::int32_t& out) { return read_integer(value, out, "i32"); }
Reason read(Value& value, std::int64_t& out) { return read_integer(value, out, "i64"); }
Reason read(Value& value, std::uint32_t& out) { return read_integer(value, out, "u32"); }
Reason read(Value& value, std::uint64_t& out) { return read_integer(value, out, "u64"); }

Reason read(Value& value, double& out) {
  if (value.byte_member || !json::Scanner::starts_number(value.scanner->peek())) {
    return mismatch(value, "f64");
  }
  if (const auto number = value.scanner->number()) {
    switch (number->kind) {
      case json::Number::Kind::unsigned_integer:
        out = static_cast<double>(number->unsigned_value);
        break;
      case json::Number::Kind::negative_integer:
        out = static_cast<double>(number->negative_value);
        break;
      case json::Number::Kind::floating:
        out = number->floating_value;
        break;
    }
  }
  return std::nullopt;
}

Reason read(Value& value, ByteArgument& out) {
  if (value.byte_member) {
    out = ByteArgument(value.byte_member->content);
    return std::nullopt;
  }
  json::Scanner& scanner = *value.scanner;
  if (scanner.peek() != '[') return mismatch(value, "a sequence");
  std::vector<std::uint8_t> decoded;
  if (const char* after = decode_plain_bytes(scanner.position(), scanner.end(), decoded)) {
    scanner.advance_to(after);
    out = ByteArgument(std::move(decoded));
    return std::nullopt;
  }
  // Anything else (signs, fractions, exponents, other types, broken text)
  // goes element by element, which names the fault.
  decoded.clear();
  Reason reason;
  scanner.array([&] {
    if (reason) {
      scanner.skip();
      return;
    }
    if (!json::Scanner::starts_number(scanner.peek())) {
      reason = "invalid type: " + scanner.describe() + ", expected u8";
      return;
    }
    const auto number = scanner.number();
    if (!number) return;
    if (number->kind == json::Number::Kind::unsigned_integer && number->unsigned_value <= 255) {
      decoded.push_back(static_cast<std::uint8_t>(number->unsigned_value));
      return;
    }
    // An integer is of the right type but out of range; anything else is of the wrong type.
    const char* kind =
        number->kind == json::Number::Kind::floating ? "invalid type: " : "invalid value: ";
    reason = kind + json::describe(*number) + ", expected u8";
  });
  if (!reason) out = ByteArgument(std::move(decoded));
  return reason;
}

Reason read(Value& value, std::vector<std::string>& out) {
  if (value.byte_member) {
    // The JSON array its bytes stand for holds numbers.
    const auto content = value.byte_member->content;
    if (content.empty()) return std::nullopt;
    return "invalid type: integer `" + std::to_string(content.front()) + "`, expected a string";
  }
  if (value.scanner->peek() != '[') return mismatch(value, "a sequence");
  json::Scanner& scanner = *value.scanner;
  Reason reason;
  out.clear();
  scanner.array([&] {
    if (reason) {
      scanner.skip();
    } else if (scanner.peek() != '"') {
      reason = "invalid type: " + scanner.describe() + ", expected a string";
    } else if (auto text = scanner.string()) {
      out.push_back(std::move(*text));
    }
  });
  return reason;
}

Reason read(Value& value, JsonText& out) {
  if (value.byte_member) {
    // The JSON array its bytes stand for.
    std::string text = "[";
    for (const std::uint8_t byte : value.byte_member->content) {
      if (text.size() > 1) text += ',';
      text += std::to_string(byte);
    }
    out.text = text + "]";
    return std::nullopt;
  }
  json::Scanner& scanner = *value.scanner;
  scanner.peek();
  const char* start = scanner.position();
  if (scanner.skip()) out.text.assign(start, scanner.position());
  return std::nullopt;
}

}  // namespace corvane::bridge::args
