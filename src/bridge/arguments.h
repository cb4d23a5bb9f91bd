#pragma once

// Typed page command arguments, decoded from a payload in one call. A command
// states its arguments once, as a record and a constant description of it:
//
//   struct SaveDownloadArgs {
//     std::string filename;
//     ByteArgument bytes;
//   };
//   constexpr auto kSaveDownloadArgs = args::schema<SaveDownloadArgs>(
//       "save_download", args::required("filename", &SaveDownloadArgs::filename),
//       args::required("bytes", &SaveDownloadArgs::bytes));
//
//   Result<SaveDownloadArgs> decoded = args::decode(kSaveDownloadArgs, call.payload);
//
// and gets the page's messages for free:
//   invalid args `<key>` for command `<command>`: <reason>
// `decode` first checks the whole JSON text: one complete RFC 8259 document
// (nothing after it but white space, valid UTF-8, no lone surrogate escape,
// numbers a double can hold, at most json::Scanner::kMaxDepth levels) with no
// member named twice in the argument object. A text that fails any of this is
// refused as a whole, under the record's first key, before any member is
// used. Otherwise members are checked in the order the description lists
// them and the first that fails ends the call. Members the description does
// not list are ignored; an absent optional member keeps the value the record
// gives it by default (write defaults as member initialisers). An argument
// object that is not a JSON object has no members.
//
// Member types: std::string, std::optional<std::string> (string or null),
// bool, std::int32_t, std::int64_t, std::uint32_t, std::uint64_t (range
// checked), double, ByteArgument (an array of integers 0 to 255 or a byte
// member of the payload), std::vector<std::string>, JsonText (any JSON value,
// kept as text for a later `decode` with a description of its own), and
// nested records (`args::record`), read from a JSON object by name or from a
// JSON array by position in the order the members are listed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bridge/argument_messages.h"
#include "bridge/payload.h"
#include "common/result.h"

namespace corvane::bridge {

// A decoded byte sequence: either a view of raw bytes in the payload or bytes
// decoded from a JSON array. Stays valid while the payload lives.
class ByteArgument {
 public:
  ByteArgument() = default;
  explicit ByteArgument(std::span<const std::uint8_t> view) : view_(view) {}
  explicit ByteArgument(std::vector<std::uint8_t> decoded)
      : decoded_(std::move(decoded)), view_(decoded_) {}
  // Vector moves keep their buffer, so the view stays valid; copies would not.
  ByteArgument(ByteArgument&& other) noexcept = default;
  ByteArgument& operator=(ByteArgument&& other) noexcept = default;

  std::span<const std::uint8_t> bytes() const { return view_; }

 private:
  std::vector<std::uint8_t> decoded_;
  std::span<const std::uint8_t> view_;
};

// A JSON value kept as it was written (already checked), e.g. a nested record
// that a command decodes later with its own description.
struct JsonText {
  std::string text;
};

namespace args {

// One JSON value (or byte member) of the payload being decoded.
class Value;

// Why a value does not fit, or nullopt when it was read into `out`. Every
// reader consumes its value completely, fitting or not, so the rest of the
// text is still checked.
using Reason = std::optional<std::string>;
Reason read(Value& value, std::string& out);
Reason read(Value& value, std::optional<std::string>& out);
Reason read(Value& value, bool& out);
Reason read(Value& value, std::int32_t& out);
Reason read(Value& value, std::int64_t& out);
Reason read(Value& value, std::uint32_t& out);
Reason read(Value& value, std::uint64_t& out);
Reason read(Value& value, double& out);
Reason read(Value& value, ByteArgument& out);
Reason read(Value& value, std::vector<std::string>& out);
Reason read(Value& value, JsonText& out);

struct Field {
  std::string_view name;
  bool required = true;
};

namespace detail {

// Reads the member at `index` of a description from `value`.
struct MemberReader {
  const void* schema;
  void* record;
  Reason (*read)(const void* schema, void* record, std::size_t index, Value& value);
};

Result<void> decode_payload(const Payload& payload, std::string_view command,
                            std::span<const Field> fields, MemberReader reader);
Result<void> decode_text(const JsonText& text, std::string_view command, std::string_view key,
                         std::span<const Field> fields, MemberReader reader);
Reason decode_record(Value& value, std::span<const Field> fields, MemberReader reader);

}  // namespace detail

template <class Record, class T>
struct Member {
  Field field;
  T Record::*target;

  Reason read(Value& value, Record& record) const { return args::read(value, record.*target); }
};

// A member that is itself a record with a description of its own.
template <class Record, class T, class Description>
struct RecordMember {
  Field field;
  T Record::*target;
  Description description;

  Reason read(Value& value, Record& record) const {
    return description.read_record(value, record.*target);
  }
};

// The description of a record: its members, in the order they are checked
// (and, for a record given as a JSON array, their positions).
template <class Record, class... Members>
class Schema {
 public:
  constexpr Schema(std::string_view command, Members... members)
      : command_(command), members_(members...), fields_{members.field...} {}

  std::string_view command() const { return command_; }
  std::span<const Field> fields() const { return fields_; }

  Reason read_record(Value& value, Record& record) const {
    return detail::decode_record(value, fields_, reader(record));
  }
  detail::MemberReader reader(Record& record) const {
    return {this, &record, &Schema::read_member};
  }

 private:
  static Reason read_member(const void* schema, void* record, std::size_t index, Value& value) {
    const auto& self = *static_cast<const Schema*>(schema);
    return self.read_at(index, value, *static_cast<Record*>(record),
                        std::index_sequence_for<Members...>());
  }
  template <std::size_t... I>
  Reason read_at(std::size_t index, Value& value, Record& record, std::index_sequence<I...>) const {
    Reason reason;
    ((index == I ? (void)(reason = std::get<I>(members_).read(value, record)) : void()), ...);
    return reason;
  }

  std::string_view command_;
  std::tuple<Members...> members_;
  std::array<Field, sizeof...(Members)> fields_;
};

// The arguments of `command`.
template <class Record, class... Members>
constexpr Schema<Record, Members...> schema(std::string_view command, Members... members) {
  return Schema<Record, Members...>(command, members...);
}

// A nested record, for `required`/`optional` members of record type and for
// JsonText decoded later.
template <class Record, class... Members>
constexpr Schema<Record, Members...> record(Members... members) {
  return Schema<Record, Members...>({}, members...);
}

template <class Record, class T>
constexpr Member<Record, T> required(std::string_view name, T Record::*target) {
  return {{name, true}, target};
}
template <class Record, class T>
constexpr Member<Record, T> optional(std::string_view name, T Record::*target) {
  return {{name, false}, target};
}
template <class Record, class T, class Description>
constexpr RecordMember<Record, T, Description> required(std::string_view name, T Record::*target,
                                                        Description description) {
  return {{name, true}, target, description};
}
template <class Record, class T, class Description>
constexpr RecordMember<Record, T, Description> optional(std::string_view name, T Record::*target,
                                                        Description description) {
  return {{name, false}, target, description};
}

// The arguments of a call.
template <class Record, class... Members>
Result<Record> decode(const Schema<Record, Members...>& description, const Payload& payload) {
  Record record{};
  auto decoded = detail::decode_payload(payload, description.command(), description.fields(),
                                        description.reader(record));
  if (!decoded) return fail(decoded.error());
  return record;
}

// A record kept as JsonText by the argument `key` of `command`; its faults
// are that argument's: "invalid args `options` for command `notify`: ...".
template <class Record, class... Members>
Result<Record> decode(const Schema<Record, Members...>& description, const JsonText& text,
                      std::string_view command, std::string_view key) {
  Record record{};
  auto decoded =
      detail::decode_text(text, command, key, description.fields(), description.reader(record));
  if (!decoded) return fail(decoded.error());
  return record;
}

}  // namespace args
}  // namespace corvane::bridge
