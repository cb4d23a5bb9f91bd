/*
 * Reads one JSON value at a time from a byte range through a cursor, `at_`, that moves only
 * forward. Each reader skips leading whitespace through peek or skip_space, consumes its value and
 * leaves the cursor just past it. A reader that fails returns false or nullopt and records the
 * message in error_. Only the first failure is kept there. Callers end with finish, which also
 * rejects anything left after the value.
 */
#include "bridge/json_scanner.h"

#include <charconv>
#include <cstring>

#include "bridge/argument_messages.h"

namespace corvane::bridge::json {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes a code point as 1 to 4 UTF-8 bytes; for example 0xe9 becomes 0xc3 0xa9, from
// 0xc0|(0xe9>>6) and 0x80|(0xe9&0x3f).
void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

}  // namespace

// Integers keep their exact decimal text, while floating values go through float_text.
std::string describe(const Number& number) {
  switch (number.kind) {
    case Number::Kind::unsigned_integer:
      return "integer `" + std::to_string(number.unsigned_value) + "`";
    case Number::Kind::negative_integer:
      return "integer `" + std::to_string(number.negative_value) + "`";
    case Number::Kind::floating:
      break;
  }
  return "floating point `" + float_text(number.floating_value) + "`";
}

bool Scanner::fail(std::string_view what) {
  // Only the first failure sets the message, so a caller that reports failure after nested readers
  // sees the earliest byte offset.
  if (!error_) {
    error_ = "invalid JSON at byte " + std::to_string(offset()) + ": " + std::string(what);
  }
  return false;
}

void Scanner::skip_space() {
  while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
}

bool Scanner::consume(char c) {
  if (at_ == end_ || *at_ != c) return false;
  ++at_;
  return true;
}

char Scanner::peek() {
  skip_space();
  return at_ == end_ ? '\0' : *at_;
}

bool Scanner::enter(char open) {
  if (peek() != open) return fail(open == '{' ? "expected `{`" : "expected `[`");
  // The depth is checked before the bracket is consumed, so the reported offset is the bracket
  // that goes too deep.
  if (++depth_ > kMaxDepth) return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
  ++at_;
  return true;
}

bool Scanner::literal(std::string_view word) {
  if (static_cast<std::size_t>(end_ - at_) < word.size() ||
      std::memcmp(at_, word.data(), word.size()) != 0) {
    return fail("expected a value");
  }
  at_ += word.size();
  return true;
}

std::optional<std::string> Scanner::string() {
  // The comma operator records the error and then yields nullopt, so one statement both fails and
  // returns.
  if (peek() != '"') return fail("expected a string"), std::nullopt;
  ++at_;
  std::string out;
  for (;;) {
    const char* run = at_;
    while (at_ != end_ && *at_ != '"' && *at_ != '\\' && static_cast<unsigned char>(*at_) >= 0x20) ++at_;
    out.append(run, at_);
    if (at_ == end_) return fail("unterminated string"), std::nullopt;
    if (*at_ == '"') {
      ++at_;
      return out;
    }
    if (*at_ != '\\') return fail("control character in a string"), std::nullopt;
    ++at_;
    // A backslash at the very end reads as '\0', which falls to the default case and fails as an
    // invalid escape.
    const char escape = at_ == end_ ? '\0' : *at_++;
    switch (escape) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        const auto unit = [this]() -> int {
          if (end_ - at_ < 4) return -1;
          int value = 0;
          for (int i = 0; i < 4; ++i) {
            const int digit = hex_value(at_[i]);
            if (digit < 0) return -1;
            value = value * 16 + digit;
          }
          at_ += 4;
          return value;
        };
        const int first = unit();
        if (first < 0) return fail("invalid `\\u` escape"), std::nullopt;
        std::uint32_t code = static_cast<std::uint32_t>(first);
        if (code >= 0xdc00 && code <= 0xdfff) return fail("lone surrogate escape"), std::nullopt;
        if (code >= 0xd800 && code <= 0xdbff) {
          if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') {
            return fail("lone surrogate escape"), std::nullopt;
          }
          at_ += 2;
          const int second = unit();
          // An unreadable second escape returns -1, which is below 0xdc00 and so also fails as a
          // lone surrogate.
          if (second < 0xdc00 || second > 0xdfff) return fail("lone surrogate escape"), std::nullopt;
          code = 0x10000 + ((code - 0xd800) << 10) + (static_cast<std::uint32_t>(second) - 0xdc00);
        }
        append_utf8(out, code);
        break;
      }
      default:
        return fail("invalid escape in a string"), std::nullopt;
    }
  }
}

std::optional<Number> Scanner::number() {
  skip_space();
  const char* start = at_;
  const auto digits = [this] {
    const char* first = at_;
    while (at_ != end_ && is_digit(*at_)) ++at_;
    return at_ != first;
  };
  const bool negative = consume('-');
  // A bare '-' or a leading '.' is not a number, because a digit must come first.
  if (at_ == end_ || !is_digit(*at_)) return fail("expected a number"), std::nullopt;
  // A leading zero stands alone, so in "012" only "0" is read and finish then reports the trailing
  // "12".
  if (!consume('0')) digits();
  bool integer = true;
  bool has_exponent = false;
  bool negative_exponent = false;
  if (consume('.')) {
    integer = false;
    if (!digits()) return fail("expected digits after `.`"), std::nullopt;
  }
  if (consume('e') || consume('E')) {
    integer = false;
    has_exponent = true;
    negative_exponent = consume('-');
    if (!negative_exponent) consume('+');
    if (!digits()) return fail("expected digits in the exponent"), std::nullopt;
  }
  Number number;
  // Integers first try an exact integer type. A value too large for it, such as 20 nines, falls
  // through and is read as floating point.
  if (integer && negative) {
    if (std::from_chars(start, at_, number.negative_value).ec == std::errc() &&
        number.negative_value != 0) {  // "-0" reads as the floating point value -0.0
      number.kind = Number::Kind::negative_integer;
      return number;
    }
  } else if (integer && std::from_chars(start, at_, number.unsigned_value).ec == std::errc()) {
    return number;
  }
  number.kind = Number::Kind::floating;
  const auto [end, error] = std::from_chars(start, at_, number.floating_value);
  if (error == std::errc::result_out_of_range) {
    // Too small to tell from zero reads as zero; too large to hold is refused.
    const bool below_one =
        negative_exponent || (!has_exponent && start[negative ? 1 : 0] == '0');
    if (!below_one) {
      at_ = start;  // the fault is the number, reported where it begins
      return fail("number out of range"), std::nullopt;
    }
    number.floating_value = negative ? -0.0 : 0.0;
  } else if (error != std::errc() || end != at_) {
    return fail("expected a number"), std::nullopt;
  }
  return number;
}

std::optional<bool> Scanner::boolean() {
  const char c = peek();
  if (c == 't' && literal("true")) return true;
  if (c == 'f' && literal("false")) return false;
  return fail("expected a value"), std::nullopt;
}

bool Scanner::null() { return peek() == 'n' ? literal("null") : fail("expected a value"); }

bool Scanner::skip() {
  switch (peek()) {
    case '{':
      // Nested values are skipped through the same readers; any failure inside is recorded through
      // fail.
      return object([this](const std::string&) { skip(); });
    case '[':
      return array([this] { skip(); });
    case '"':
      return string().has_value();
    case 't':
    case 'f':
      return boolean().has_value();
    case 'n':
      return null();
    default:
      // Anything that cannot start a number fails here with the generic message.
      return starts_number(peek()) ? number().has_value() : fail("expected a value");
  }
}

// Consumes the value while naming its type for error messages; containers are skipped and reported
// only as map or sequence. On failure it returns an empty string and error_ holds the reason.
std::string Scanner::describe() {
  switch (peek()) {
    case '{':
      skip();
      return "map";
    case '[':
      skip();
      return "sequence";
    case '"': {
      const auto text = string();
      return text ? "string " + quoted_text(*text) : std::string();
    }
    case 't':
    case 'f': {
      const auto flag = boolean();
      return flag ? (*flag ? "boolean `true`" : "boolean `false`") : std::string();
    }
    case 'n':
      return null() ? "null" : std::string();
    default: {
      if (!starts_number(peek())) return fail("expected a value"), std::string();
      const auto found = number();
      return found ? json::describe(*found) : std::string();
    }
  }
}

bool Scanner::finish() {
  skip_space();
  // finish returns false after any earlier failure even when all input was consumed, because it
  // reports failed() rather than only the trailing check.
  if (at_ != end_) fail("trailing characters after the value");
  return !failed();
}

}  // namespace corvane::bridge::json
