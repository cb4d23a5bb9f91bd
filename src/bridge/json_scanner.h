#pragma once

// A strict reader of one JSON text (RFC 8259) for argument decoding: it reads
// values where the caller wants them and checks everything it passes over, so
// a text is either read completely and correctly or refused with the position
// of its first fault. Strings are checked for escapes and control characters
// (lone surrogate escapes included); the UTF-8 of the whole text is checked
// once, up front, by the caller. Nesting is bounded, so hostile depth costs
// neither stack nor time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::bridge::json {

struct Number {
  enum class Kind { unsigned_integer, negative_integer, floating };
  Kind kind = Kind::unsigned_integer;
  std::uint64_t unsigned_value = 0;  // unsigned_integer
  std::int64_t negative_value = 0;   // negative_integer
  double floating_value = 0;         // floating: fractions, exponents, "-0", integers past 64 bits
};

// A number as the decoder's messages name it: "integer `5`", "floating point `1.5`".
std::string describe(const Number& number);

class Scanner {
 public:
  static constexpr int kMaxDepth = 128;

  // `text` must be followed by at least one readable zero byte (the payload
  // buffers' padding), which no JSON token contains.
  explicit Scanner(std::string_view text) : begin_(text.data()), at_(begin_), end_(begin_ + text.size()) {}

  bool failed() const { return error_.has_value(); }
  // "invalid JSON at byte 12: expected `,` or `}`"
  const std::string& error() const { return *error_; }

  // The first character of the next value, after white space; '\0' at the end.
  char peek();
  static bool starts_number(char c) { return c == '-' || (c >= '0' && c <= '9'); }

  // Each reader returns nothing (and the scanner has failed) when the text
  // does not hold a well-formed value of its kind at this point.
  std::optional<std::string> string();
  std::optional<Number> number();
  std::optional<bool> boolean();
  bool null();
  // Calls member(key) positioned on each member's value; `member` consumes it.
  template <class F>
  bool object(F&& member);
  // Calls element() positioned on each element; `element` consumes it.
  template <class F>
  bool array(F&& element);
  // Checks and passes over one value of any kind.
  bool skip();
  // Consumes one value and says what it was: "map", "sequence", "null",
  // "boolean `true`", "string \"a\"", or a number as `describe` names it.
  std::string describe();
  // Whether only white space is left.
  bool finish();

  // For readers with a fast path of their own over the text.
  const char* position() const { return at_; }
  const char* end() const { return end_; }
  void advance_to(const char* at) { at_ = at; }
  std::size_t offset() const { return static_cast<std::size_t>(at_ - begin_); }

  // Records the first fault at the current position; returns false.
  bool fail(std::string_view what);

 private:
  void skip_space();
  bool consume(char c);
  bool enter(char open);
  bool leave() {
    --depth_;
    return true;
  }
  bool literal(std::string_view word);

  const char* begin_;
  const char* at_;
  const char* end_;
  int depth_ = 0;
  std::optional<std::string> error_;
};

template <class F>
bool Scanner::object(F&& member) {
  if (!enter('{')) return false;
  skip_space();
  if (consume('}')) return leave();
  for (;;) {
    skip_space();
    if (at_ == end_ || *at_ != '"') return fail("expected a member name");
    std::optional<std::string> key = string();
    if (!key) return false;
    skip_space();
    if (!consume(':')) return fail("expected `:`");
    member(*key);
    if (failed()) return false;
    skip_space();
    if (consume(',')) continue;
    if (consume('}')) return leave();
    return fail("expected `,` or `}`");
  }
}

template <class F>
bool Scanner::array(F&& element) {
  if (!enter('[')) return false;
  skip_space();
  if (consume(']')) return leave();
  for (;;) {
    element();
    if (failed()) return false;
    skip_space();
    if (consume(',')) continue;
    if (consume(']')) return leave();
    return fail("expected `,` or `]`");
  }
}

}  // namespace corvane::bridge::json
