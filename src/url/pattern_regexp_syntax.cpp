/*
 * Rewrites a script-language regular expression, including unicode-sets classes with "&&", "--"
 * and \q{...}, into PCRE2 syntax. translate_script_regexp decodes the UTF-8 source and runs a
 * Translator. Translator is a recursive-descent parser that first scans the group names, then
 * works down through disjunction, alternative, term and atom, appending PCRE2 text to one output
 * string. Literals are written as \x{..} escapes. Classes are collected in ClassSet values and
 * emitted once closed. Flags from modifier groups live in mode_ and are restored when the group
 * ends. The first recorded error is kept and stops the parse.
 */
#include "url/pattern_regexp_syntax.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "url/pattern_regexp_properties.h"
#include "url/pattern_text.h"

namespace corvane::url::pattern {

namespace {

// Groups and classes may nest this deep; deeper input is refused rather than
// recursed into (PCRE2's own limit is 250).
constexpr int kMaxNesting = 100;
// PCRE2's largest repetition count.
constexpr unsigned long kMaxRepeat = 65535;

// The script language's white space and line terminators (\s).
constexpr const char* kWhiteSpace =
    "\\x{9}-\\x{d}\\x{20}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}"
    "\\x{3000}\\x{feff}";
// Used by '.' outside dotAll, and by '^' and '$' in multiline mode.
constexpr const char* kLineTerminators = "\\n\\r\\x{2028}\\x{2029}";
// Under case-insensitive unicode matching, \w also covers the long s and the
// Kelvin sign, which fold to "s" and "k".
constexpr const char* kWordCaseless = "\\w\\x{17f}\\x{212a}";

// Writes a code point in PCRE2 form; for example, U+2028 gives "\x{2028}".
std::string hex_escape(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\x{%x}", static_cast<unsigned>(c));
  return buffer;
}

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool is_hex_digit(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
// Expects a digit that is_hex_digit has already accepted.
unsigned hex_value(char32_t c) {
  if (c <= U'9') return c - U'0';
  if (c >= U'a') return c - U'a' + 10;
  return c - U'A' + 10;
}
bool is_decimal_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_syntax_character(char32_t c) {
  return std::u32string_view(U"^$\\.*+?()[]{}|").find(c) != std::u32string_view::npos;
}
// Characters that must be escaped inside a unicode-sets class.
bool is_class_set_syntax_character(char32_t c) {
  return std::u32string_view(U"()[]{}/-\\|").find(c) != std::u32string_view::npos;
}
// Punctuators that may be escaped as themselves inside a class.
bool is_class_set_reserved_punctuator(char32_t c) {
  return std::u32string_view(U"&-!#%,:;<=>@`~").find(c) != std::u32string_view::npos;
}
// Inside a class, any of these doubled, such as "!!", is reserved and refused by
// class_set_character.
bool is_class_set_reserved_double(char32_t c) {
  return std::u32string_view(U"&!#$%*+,.:;<=>?@^`~").find(c) != std::u32string_view::npos;
}

// A range for a PCRE2 class; surrogates cannot be written in UTF mode and
// never occur in the matched text, so they are cut out.
std::string class_range(char32_t from, char32_t to) {
  // For example, U+D000 to U+E100 gives "\x{d000}-\x{d7ff}\x{e000}-\x{e100}". A range that lies
  // wholly among the surrogates gives an empty string.
  std::string out;
  auto add = [&](char32_t a, char32_t b) {
    if (a > b) return;
    out += hex_escape(a);
    if (b != a) out += "-" + hex_escape(b);
  };
  if (to < 0xD800 || from > 0xDFFF) {
    add(from, to);
  } else {
    if (from < 0xD800) add(from, 0xD7FF);
    if (to > 0xDFFF) add(0xE000, to);
  }
  return out;
}

// A set of code points (and, for \q{...}, strings) being built from a class.
struct ClassSet {
  // simple holds ranges and escapes that share one bracket. complex holds items a bracket cannot
  // express, such as negated nested classes and set operations. strings holds \q{...} entries
  // whose length is not one.
  std::string simple;                  // members of one PCRE2 [...]
  std::vector<std::string> complex;    // alternatives matching one code point each
  std::vector<std::u32string> strings;  // strings other than one code point long

  bool has_strings() const { return !strings.empty(); }

  void add(ClassSet&& other) {
    simple += other.simple;
    for (auto& item : other.complex) complex.push_back(std::move(item));
    for (auto& item : other.strings) strings.push_back(std::move(item));
  }

  // An expression matching one member, longest strings first.
  std::string emit() const {
    // Longer strings are tried first, so with strings "ab" and "abc" and member 'x' the result is
    // "(?:\x{61}\x{62}\x{63}|\x{61}\x{62}|[\x{78}])". An empty string goes last, so it matches
    // only when nothing else does.
    std::vector<std::u32string> sorted = strings;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::u32string& a, const std::u32string& b) { return a.size() > b.size(); });
    std::vector<std::string> alternatives;
    bool has_empty = false;
    for (const auto& text : sorted) {
      if (text.empty()) {
        has_empty = true;
        continue;
      }
      std::string literal;
      for (char32_t c : text) literal += is_surrogate(c) ? std::string("[]") : hex_escape(c);
      alternatives.push_back(literal);
    }
    if (!simple.empty()) alternatives.push_back("[" + simple + "]");
    for (const auto& item : complex) alternatives.push_back(item);
    if (has_empty) alternatives.emplace_back();
    // An empty set emits "[]". pattern_regexp.cpp compiles with PCRE2_ALLOW_EMPTY_CLASS, where
    // this matches nothing.
    if (alternatives.empty()) return "[]";
    if (alternatives.size() == 1) return alternatives.front();
    std::string out = "(?:";
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
      if (i > 0) out += "|";
      out += alternatives[i];
    }
    return out + ")";
  }

  // A plain bracket is negated directly. Otherwise a negative lookahead excludes every member, and
  // "[^]" consumes one code point.
  std::string emit_negated() const {
    if (complex.empty()) return "[^" + simple + "]";
    return "(?:(?!" + emit() + ")[^])";
  }
};

struct ModeFlags {
  bool ignore_case = false;
  bool multiline = false;
  bool dot_all = false;
};

class Translator {
 public:
  Translator(std::u32string source, RegexpFlags flags) : src_(std::move(source)) {
    mode_.ignore_case = flags.ignore_case;
  }

  // Names are scanned before parsing so that forward references resolve. A disjunction that stops
  // before the end can only have stopped at a ')' with no opener.
  Result<std::string> run() {
    scan_group_names();
    if (!error_.empty()) return fail(error_);
    if (!disjunction() || !error_.empty()) return fail(error_.empty() ? "invalid regular expression" : error_);
    if (pos_ < src_.size()) return fail(error_message("unmatched ')'"));
    return std::move(out_);
  }

 private:
  // ----- helpers -----
  bool eof() const { return pos_ >= src_.size(); }
  char32_t peek(std::size_t ahead = 0) const {
    return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : char32_t{0};
  }
  bool has(std::size_t ahead = 0) const { return pos_ + ahead < src_.size(); }
  bool looking_at(std::u32string_view text) const {
    return src_.compare(pos_, text.size(), text) == 0 && pos_ + text.size() <= src_.size();
  }
  std::string error_message(const std::string& what) const {
    return "invalid regular expression: " + what;
  }
  // Keeps only the first message and always returns false, so callers can write "return
  // error(...)" and a deeper message is never overwritten.
  bool error(const std::string& what) {
    if (error_.empty()) error_ = error_message(what);
    return false;
  }

  // Group names in source order, so that \k<name> can refer forward.
  void scan_group_names() {
    // Counts each capturing group in source order, skipping escaped characters and everything
    // inside brackets, so that group_count_ can check numbered back references. Forms such as
    // "(?:", "(?=" and "(?<=" are not counted.
    int class_depth = 0;
    for (std::size_t i = 0; i < src_.size(); ++i) {
      const char32_t c = src_[i];
      if (c == U'\\') {
        ++i;
        continue;
      }
      if (c == U'[') {
        ++class_depth;
        continue;
      }
      if (c == U']' && class_depth > 0) {
        --class_depth;
        continue;
      }
      if (class_depth > 0 || c != U'(') continue;
      if (i + 1 < src_.size() && src_[i + 1] == U'?') {
        if (i + 2 < src_.size() && src_[i + 2] == U'<' && i + 3 < src_.size() && src_[i + 3] != U'=' &&
            src_[i + 3] != U'!') {
          std::size_t end = i + 3;
          while (end < src_.size() && is_valid_name_code_point(src_[end], end == i + 3)) ++end;
          // A malformed name is reported by the parser; stopping here keeps
          // the scan linear.
          if (end == i + 3 || end >= src_.size() || src_[end] != U'>') return;
          const std::u32string name = src_.substr(i + 3, end - i - 3);
          ++group_count_;
          // A repeated name ends the scan with an error, which run reports before parsing begins.
          if (group_numbers_.count(name) > 0) {
            error("the group name is used twice");
            return;
          }
          group_numbers_[name] = group_count_;
        }
        continue;
      }
      ++group_count_;
    }
  }

  // Counts the nesting of groups and classes. Past kMaxNesting it records an error instead of
  // recursing further.
  bool enter() {
    if (++depth_ > kMaxNesting) return error("nested too deeply");
    return true;
  }
  void leave() { --depth_; }

  // Only ASCII digits and letters are written unchanged. Every other code point goes through
  // \x{..}, so no PCRE2 metacharacter is ever written as a literal.
  void emit_literal(char32_t c) {
    if (is_surrogate(c)) {
      out_ += "[]";  // never present in well-formed text
    } else if ((c >= U'0' && c <= U'9') || is_ascii_letter(c)) {
      out_.push_back(static_cast<char>(c));
    } else {
      out_ += hex_escape(c);
    }
  }

  // ----- disjunctions, terms, quantifiers -----
  bool disjunction() {
    if (!alternative()) return false;
    while (peek() == U'|' && has()) {
      ++pos_;
      out_ += "|";
      if (!alternative()) return false;
    }
    return true;
  }

  bool alternative() {
    // Stops at '|' or ')' and leaves them to disjunction or group_body.
    while (!eof() && peek() != U'|' && peek() != U')') {
      if (!term()) return false;
    }
    return true;
  }

  bool term() {
    const char32_t c = peek();
    if (c == U'^') {
      ++pos_;
      // In multiline mode the anchors are spelled out, so exactly the script's four line
      // terminators count: '^' matches at the start or after one of them, and '$' matches at the
      // end or before one.
      out_ += mode_.multiline ? std::string("(?:^|(?<=[") + kLineTerminators + "]))" : "^";
      return no_quantifier();
    }
    if (c == U'$') {
      ++pos_;
      out_ += mode_.multiline ? std::string("(?=[") + kLineTerminators + "]|$)" : "$";
      return no_quantifier();
    }
    // \b and \B are assertions and may not be followed by a quantifier.
    if (c == U'\\' && (peek(1) == U'b' || peek(1) == U'B')) {
      out_ += peek(1) == U'b' ? "\\b" : "\\B";
      pos_ += 2;
      return no_quantifier();
    }
    // Lookarounds are copied unchanged and cannot be quantified. Lookbehinds open with four
    // characters and lookaheads with three.
    if (looking_at(U"(?=") || looking_at(U"(?!") || looking_at(U"(?<=") || looking_at(U"(?<!")) {
      const std::size_t opener = peek(2) == U'<' ? 4 : 3;
      for (std::size_t i = 0; i < opener; ++i) out_.push_back(static_cast<char>(src_[pos_ + i]));
      pos_ += opener;
      if (!group_body()) return false;
      return no_quantifier();
    }
    // Records where the atom's output begins so that quantifier can wrap it. last_capture_ is
    // reset so that only a capturing group atom sets it.
    const std::size_t atom_start = out_.size();
    last_capture_ = 0;
    if (!atom()) return false;
    return quantifier(atom_start);
  }

  bool no_quantifier() {
    const char32_t c = peek();
    // Only reached after an assertion, where any quantifier character is an error.
    if (has() && (c == U'*' || c == U'+' || c == U'?' || c == U'{')) return error("nothing to repeat");
    return true;
  }

  // The body of a group after its opener, through the closing ')'.
  bool group_body() {
    if (!enter()) return false;
    if (!disjunction()) return false;
    if (peek() != U')' || eof()) return error("unterminated group");
    ++pos_;
    out_ += ")";
    leave();
    last_capture_ = 0;  // a capturing group sets its number after this
    return true;
  }

  // A repetition after the atom emitted from `atom_start`.
  bool quantifier(std::size_t atom_start) {
    // The braced form is normalised, so "{2,2}" becomes "{2}" and "{3,}" stays open-ended, with
    // counts limited to kMaxRepeat. optional is true when zero iterations are allowed: '*', '?',
    // or a minimum of 0.
    if (eof()) return true;
    const char32_t c = peek();
    std::string text;
    bool optional = false;
    if (c == U'*' || c == U'+' || c == U'?') {
      text.push_back(static_cast<char>(c));
      optional = c != U'+';
      ++pos_;
    } else if (c == U'{') {
      ++pos_;
      unsigned long min = 0;
      if (!decimal(min)) return error("incomplete quantifier");
      unsigned long max = min;
      bool unbounded = false;
      if (peek() == U',' && has()) {
        ++pos_;
        unbounded = true;
        if (is_decimal_digit(peek()) && has()) {
          decimal(max);
          unbounded = false;
        }
      }
      if (peek() != U'}' || eof()) return error("incomplete quantifier");
      ++pos_;
      if (!unbounded && max < min) return error("numbers out of order in quantifier");
      if (min > kMaxRepeat || (!unbounded && max > kMaxRepeat)) return error("repetition count too large");
      text = "{" + std::to_string(min);
      if (unbounded) {
        text += ",";
      } else if (max != min) {
        text += "," + std::to_string(max);
      }
      text += "}";
      optional = min == 0;
    } else {
      return true;
    }
    if (peek() == U'?' && has()) {
      text += "?";
      ++pos_;
    }
    if (optional && last_capture_ != 0) {
      // A script engine refuses an optional iteration that matches the empty
      // string (the group stays unset); PCRE2 would take it and set the group
      // to "". The callout after the group rejects that empty iteration.
      out_.insert(atom_start, "(?:");
      // For example, "(a?)*" becomes "(?:(a?)(?C{1}))*", where the callout checks group 1 after
      // each iteration.
      out_ += "(?C{" + std::to_string(last_capture_) + "}))";
    }
    out_ += text;
    return true;
  }

  // Fails without advancing unless a digit comes next.
  bool decimal(unsigned long& value) {
    if (!is_decimal_digit(peek()) || eof()) return false;
    value = 0;
    while (has() && is_decimal_digit(peek())) {
      // Saturates at 2^31 so that long runs of digits cannot overflow. Such a value then fails the
      // kMaxRepeat check or the back reference check.
      value = std::min<unsigned long>(value * 10 + (peek() - U'0'), 1UL << 31);
      ++pos_;
    }
    return true;
  }

  // ----- atoms -----
  bool atom() {
    const char32_t c = peek();
    switch (c) {
      case U'.':
        ++pos_;
        // Outside dotAll, '.' excludes all four script line terminators, not only "\n".
        out_ += mode_.dot_all ? "(?s:.)" : std::string("[^") + kLineTerminators + "]";
        return true;
      case U'(':
        return group();
      case U'[': {
        ++pos_;
        ClassSet set;
        bool negated = false;
        if (!class_body(set, negated)) return false;
        out_ += negated ? set.emit_negated() : set.emit();
        return true;
      }
      case U'\\':
        ++pos_;
        return atom_escape();
      case U'*':
      case U'+':
      case U'?':
        return error("nothing to repeat");
      case U'{':
        return error("lone quantifier brackets");
      case U'}':
      case U']':
        return error("lone '" + std::string(1, static_cast<char>(c)) + "'");
      default:
        ++pos_;
        emit_literal(c);
        return true;
    }
  }

  bool group() {
    ++pos_;  // '('
    // A bare '(' captures. "(?:" does not. "(?<name>" captures and is numbered by position,
    // because references were already resolved to numbers. Anything else is a modifier group.
    // Lookbehinds never reach here because term handles them first.
    if (peek() != U'?' || eof()) {
      out_ += "(";
      return capture_body();
    }
    if (peek(1) == U':') {
      pos_ += 2;
      out_ += "(?:";
      return group_body();
    }
    if (peek(1) == U'<') {
      pos_ += 2;
      if (!group_name()) return false;
      out_ += "(";  // numbered like the named group it stands for
      return capture_body();
    }
    return modifier_group();
  }

  // The number is taken when the group opens, so in "((a))" the outer group is 1 and the inner 2.
  // It becomes last_capture_ only after the body, because group_body resets it.
  bool capture_body() {
    const unsigned long number = ++captures_emitted_;
    if (!group_body()) return false;
    last_capture_ = number;
    return true;
  }

  // "(?ims-ims:...)": flags switched on or off inside the group.
  bool modifier_group() {
    // Only the i flag has a spelling in the output. The m and s flags change mode_ alone, which
    // term and atom read when writing anchors and '.'. mode_ is restored afterwards whether or not
    // the body succeeded. For example, "(?i:" under a case-sensitive outer mode gives "(?i:",
    // while "(?m:" gives "(?:".
    ++pos_;  // '?'
    const ModeFlags saved = mode_;
    std::u32string on;
    std::u32string off;
    bool seen_dash = false;
    while (has() && peek() != U':') {
      const char32_t c = peek();
      if (c == U'-' && !seen_dash) {
        seen_dash = true;
      } else if (c == U'i' || c == U'm' || c == U's') {
        std::u32string& list = seen_dash ? off : on;
        if (on.find(c) != std::u32string::npos || off.find(c) != std::u32string::npos) {
          return error("repeated flag in a modifier group");
        }
        list.push_back(c);
      } else {
        return error("invalid group");
      }
      ++pos_;
    }
    if (eof()) return error("invalid group");
    ++pos_;  // ':'
    if (on.empty() && off.empty() && seen_dash) return error("empty modifier group");
    if (!seen_dash && on.empty()) return error("invalid group");
    for (char32_t c : on) set_flag(c, true);
    for (char32_t c : off) set_flag(c, false);
    out_ += mode_.ignore_case == saved.ignore_case ? "(?:" : (mode_.ignore_case ? "(?i:" : "(?-i:");
    const bool ok = group_body();
    mode_ = saved;
    return ok;
  }

  void set_flag(char32_t flag, bool value) {
    if (flag == U'i') mode_.ignore_case = value;
    if (flag == U'm') mode_.multiline = value;
    if (flag == U's') mode_.dot_all = value;
  }

  // A group name after "(?<" or "\k<", through the '>'.
  bool group_name(std::u32string* name_out = nullptr) {
    // Checks each code point, treating the first as a name start. An empty name or a missing '>'
    // is an error.
    std::u32string name;
    while (has() && peek() != U'>') {
      const char32_t c = peek();
      if (!is_valid_name_code_point(c, name.empty())) return error("invalid group name");
      name.push_back(c);
      ++pos_;
    }
    if (eof() || name.empty()) return error("invalid group name");
    ++pos_;  // '>'
    if (name_out != nullptr) *name_out = std::move(name);
    return true;
  }

  // Tries, in order, a numbered back reference, a named one, a class escape, and a character
  // escape. References are written as "\g{n}" so that a literal digit after them cannot extend the
  // number. With one group, "\10" reads as 10 and is refused.
  bool atom_escape() {
    if (eof()) return error("\\ at end of pattern");
    const char32_t c = peek();
    if (c >= U'1' && c <= U'9') {
      unsigned long number = 0;
      decimal(number);
      if (number > group_count_) return error("invalid back reference");
      out_ += "\\g{" + std::to_string(number) + "}";
      return true;
    }
    if (c == U'k') {
      ++pos_;
      if (peek() != U'<' || eof()) return error("invalid named reference");
      ++pos_;
      std::u32string name;
      if (!group_name(&name)) return false;
      const auto found = group_numbers_.find(name);
      if (found == group_numbers_.end()) return error("invalid named capture referenced");
      out_ += "\\g{" + std::to_string(found->second) + "}";
      return true;
    }
    ClassSet set;
    bool negated = false;
    if (class_escape(set, negated)) {
      out_ += negated ? set.emit_negated() : set.emit();
      return true;
    }
    // class_escape also returns false for a malformed \p. Only a recorded error tells that case
    // apart from a plain character escape.
    if (!error_.empty()) return false;
    const auto value = character_escape(false);
    if (!value) return error_.empty() ? error("invalid escape") : false;
    emit_literal(*value);
    return true;
  }

  // \d \D \w \W \s \S \p{..} \P{..}; false (without error) if not one of them.
  bool class_escape(ClassSet& set, bool& negated) {
    // Writes into set.simple only. \W and \S are added as the positive set plus a negated flag, so
    // a caller can negate them as a bracket or inside a larger class.
    const char32_t c = peek();
    negated = false;
    switch (c) {
      case U'd':
        set.simple += "\\d";
        break;
      case U'D':
        set.simple += "\\D";
        break;
      case U'w':
        set.simple += mode_.ignore_case ? kWordCaseless : "\\w";
        break;
      case U'W':
        set.simple += mode_.ignore_case ? kWordCaseless : "\\w";
        negated = true;
        break;
      case U's':
        set.simple += kWhiteSpace;
        break;
      case U'S':
        set.simple += kWhiteSpace;
        negated = true;
        break;
      case U'p':
      case U'P': {
        ++pos_;
        auto property = unicode_property();
        if (!property) return false;
        if (c == U'P') negated = true;
        set.simple += *property;
        return true;
      }
      default:
        return false;
    }
    ++pos_;
    return true;
  }

  // After \p or \P: "{Name}" or "{Name=Value}", as a PCRE2 \p{...}.
  std::optional<std::string> unicode_property();

  // A character escape after '\' (the backslash already consumed).
  std::optional<char32_t> character_escape(bool in_class) {
    // Returns a code point or records an error. Syntax characters and '/' escape to themselves
    // anywhere. \b (backspace) and the reserved punctuators are accepted only inside classes. Any
    // other escape, such as "\a", is refused.
    const char32_t c = peek();
    ++pos_;
    switch (c) {
      case U'f':
        return 0x0C;
      case U'n':
        return 0x0A;
      case U'r':
        return 0x0D;
      case U't':
        return 0x09;
      case U'v':
        return 0x0B;
      case U'c':
        // The letter's value modulo 32 becomes the code point: "\cJ" gives 74 % 32 = 10, a line
        // feed.
        if (has() && is_ascii_letter(peek())) {
          const char32_t letter = peek();
          ++pos_;
          return letter % 32;
        }
        error("invalid unicode escape");
        return std::nullopt;
      case U'0':
        if (has() && is_decimal_digit(peek())) {
          error("invalid decimal escape");
          return std::nullopt;
        }
        return 0;
      case U'x':
        // Exactly two hex digits are required, so "\x4" is an error.
        if (has(1) && is_hex_digit(peek()) && is_hex_digit(peek(1))) {
          const char32_t value = hex_value(peek()) * 16 + hex_value(peek(1));
          pos_ += 2;
          return value;
        }
        error("invalid escape");
        return std::nullopt;
      case U'u':
        return unicode_escape();
      default:
        break;
    }
    if (is_syntax_character(c) || c == U'/') return c;
    if (in_class && (c == U'b')) return 0x08;
    if (in_class && is_class_set_reserved_punctuator(c)) return c;
    error("invalid escape");
    return std::nullopt;
  }

  std::optional<char32_t> unicode_escape() {
    if (peek() == U'{' && has()) {
      ++pos_;
      char32_t value = 0;
      std::size_t digits = 0;
      while (has() && is_hex_digit(peek())) {
        value = value * 16 + hex_value(peek());
        if (value > 0x10FFFF) break;
        ++digits;
        ++pos_;
      }
      if (digits == 0 || value > 0x10FFFF || peek() != U'}' || eof()) {
        error("invalid unicode escape");
        return std::nullopt;
      }
      ++pos_;
      return value;
    }
    auto four = [&]() -> std::optional<char32_t> {
      if (!has(3)) return std::nullopt;
      char32_t value = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        if (!is_hex_digit(peek(i))) return std::nullopt;
        value = value * 16 + hex_value(peek(i));
      }
      pos_ += 4;
      return value;
    };
    auto lead = four();
    if (!lead) {
      error("invalid unicode escape");
      return std::nullopt;
    }
    // A surrogate pair written as two escapes is one code point.
    if (*lead >= 0xD800 && *lead <= 0xDBFF && looking_at(U"\\u")) {
      const std::size_t saved = pos_;
      pos_ += 2;
      auto trail = four();
      if (trail && *trail >= 0xDC00 && *trail <= 0xDFFF) {
        return 0x10000 + ((*lead - 0xD800) << 10) + (*trail - 0xDC00);
      }
      // If the second escape is not a trailing surrogate, only the lead is returned, and
      // emit_literal writes it as "[]".
      pos_ = saved;
    }
    return lead;
  }

  // ----- unicode-sets classes -----

  // After '['; reads through the closing ']'.
  bool class_body(ClassSet& set, bool& negated) {
    // A leading '^' negates the class. A negated class that still holds strings after
    // one-code-point entries are folded in is refused.
    if (!enter()) return false;
    negated = false;
    if (peek() == U'^' && has()) {
      negated = true;
      ++pos_;
    }
    if (!class_expression(set)) return false;
    if (peek() != U']' || eof()) return error("unterminated character class");
    ++pos_;
    if (negated && set.has_strings()) return error("negated character class may contain strings");
    leave();
    return true;
  }

  bool class_expression(ClassSet& set) {
    if (peek() == U']' && has()) return true;
    // The first operand decides between a union, an intersection and a subtraction.
    ClassSet first;
    bool first_is_range = false;
    if (!class_range_or_operand(first, first_is_range)) return false;
    // The operator after the first operand fixes the kind of the whole class. Intersection and
    // subtraction cannot be mixed with each other or with a plain union, and a range cannot be an
    // operand.
    if (looking_at(U"&&") || looking_at(U"--")) {
      if (first_is_range) return error("invalid set operation in character class");
      const bool intersection = looking_at(U"&&");
      std::vector<ClassSet> operands;
      operands.push_back(std::move(first));
      while (looking_at(intersection ? U"&&" : U"--")) {
        pos_ += 2;
        if (intersection && peek() == U'&' && has()) return error("invalid set operation in character class");
        ClassSet operand;
        if (!class_operand(operand)) return false;
        operands.push_back(std::move(operand));
      }
      if (!(peek() == U']' && has())) return error("invalid set operation in character class");
      for (const auto& operand : operands) {
        if (operand.has_strings()) return error("set operations on strings are not supported");
      }
      std::string combined = "(?:";
      for (std::size_t i = 1; i < operands.size(); ++i) {
        // The first operand is written last, after its lookaheads: "[\w--\d]" gives
        // "(?:(?![\d])[\w])".
        combined += (intersection ? "(?=" : "(?!") + operands[i].emit() + ")";
      }
      combined += operands[0].emit() + ")";
      set.complex.push_back(std::move(combined));
      return true;
    }
    set.add(std::move(first));
    while (!(peek() == U']' && has())) {
      if (eof()) return error("unterminated character class");
      if (looking_at(U"&&") || looking_at(U"--")) return error("invalid set operation in character class");
      ClassSet item;
      bool is_range = false;
      if (!class_range_or_operand(item, is_range)) return false;
      set.add(std::move(item));
    }
    return true;
  }

  bool class_range_or_operand(ClassSet& set, bool& is_range) {
    is_range = false;
    const std::size_t start = pos_;
    auto from = class_set_character();
    // A '-' followed by anything other than a second '-' makes a range, so "[a-z]" adds
    // "\x{61}-\x{7a}". If no single character is found, the position is restored and an operand is
    // read instead.
    if (from && peek() == U'-' && peek(1) != U'-' && has(1)) {
      ++pos_;
      auto to = class_set_character();
      if (!to) return error_.empty() ? error("invalid character class range") : false;
      if (*to < *from) return error("range out of order in character class");
      set.simple += class_range(*from, *to);
      is_range = true;
      return true;
    }
    if (from) {
      set.simple += class_range(*from, *from);
      return true;
    }
    if (!error_.empty()) return false;
    pos_ = start;
    return class_operand(set);
  }

  // A nested class, a class escape, \q{...} or a single character.
  bool class_operand(ClassSet& set) {
    if (eof()) return error("unterminated character class");
    if (peek() == U'[') {
      ++pos_;
      ClassSet nested;
      bool negated = false;
      if (!class_body(nested, negated)) return false;
      if (negated) {
        set.complex.push_back(nested.emit_negated());
      } else {
        set.add(std::move(nested));
      }
      return true;
    }
    if (peek() == U'\\') {
      ++pos_;
      if (peek() == U'q' && peek(1) == U'{' && has(1)) {
        pos_ += 2;
        return class_strings(set);
      }
      ClassSet escape;
      bool negated = false;
      if (class_escape(escape, negated)) {
        if (negated) {
          set.complex.push_back(escape.emit_negated());
        } else {
          set.add(std::move(escape));
        }
        return true;
      }
      if (!error_.empty()) return false;
      // This is not a class escape, so the parser steps back over the backslash and
      // class_set_character reads it as a character escape.
      --pos_;
    }
    auto c = class_set_character();
    if (!c) return error_.empty() ? error("invalid character in character class") : false;
    set.simple += class_range(*c, *c);
    return true;
  }

  // A single character of a unicode-sets class, or nothing (position kept)
  // when the next item is not one.
  std::optional<char32_t> class_set_character() {
    if (eof()) return std::nullopt;
    const char32_t c = peek();
    if (c == U'\\') {
      const char32_t next = peek(1);
      if (!has(1)) return std::nullopt;
      // Class escapes and \q are left for class_operand.
      if (next == U'd' || next == U'D' || next == U'w' || next == U'W' || next == U's' || next == U'S' ||
          next == U'p' || next == U'P' || next == U'q') {
        return std::nullopt;
      }
      ++pos_;
      return character_escape(true);
    }
    // An unescaped syntax character such as ']' or '[' ends the item and leaves the position where
    // it was.
    if (is_class_set_syntax_character(c)) return std::nullopt;
    if (is_class_set_reserved_double(c) && peek(1) == c && has(1)) {
      error("invalid set operation in character class");
      return std::nullopt;
    }
    ++pos_;
    return c;
  }

  // After "\q{": strings separated by '|', through the '}'.
  bool class_strings(ClassSet& set) {
    // "\q{abc|d|}" adds the strings "abc" and "" and puts 'd' among the plain members.
    std::u32string current;
    while (true) {
      if (eof()) return error("unterminated \\q{...}");
      if (peek() == U'}') {
        ++pos_;
        break;
      }
      if (peek() == U'|') {
        ++pos_;
        add_class_string(set, std::move(current));
        current.clear();
        continue;
      }
      auto c = class_set_character();
      if (!c) return error_.empty() ? error("invalid character in \\q{...}") : false;
      current.push_back(*c);
    }
    add_class_string(set, std::move(current));
    return true;
  }

  // A one-code-point string becomes a plain member, so "[^\q{a}]" holds no strings and may be
  // negated.
  static void add_class_string(ClassSet& set, std::u32string text) {
    if (text.size() == 1) {
      set.simple += class_range(text[0], text[0]);
    } else {
      set.strings.push_back(std::move(text));
    }
  }

  std::u32string src_;
  std::size_t pos_ = 0;
  std::string out_;
  std::string error_;
  int depth_ = 0;
  // Total number of capturing groups in the source, taken from the scan; numbered back references
  // are checked against it.
  unsigned long group_count_ = 0;
  // Number of capturing groups opened so far, which gives each group its number.
  unsigned long captures_emitted_ = 0;
  unsigned long last_capture_ = 0;  // the group number when the last atom was a capturing group
  // Group names from the scan, mapped to their numbers, so \k<name> can be written as "\g{n}".
  std::map<std::u32string, unsigned long> group_numbers_;
  ModeFlags mode_;
};

// Only ASCII letters, digits and '_' are accepted, with at most one '='. The result is then
// checked against the known properties, so "\p{Script=Greek}" gives "\p{sc=Greek}".
std::optional<std::string> Translator::unicode_property() {
  if (peek() != U'{' || eof()) {
    error("invalid property name");
    return std::nullopt;
  }
  ++pos_;
  std::string name;
  std::string value;
  bool has_value = false;
  while (has() && peek() != U'}') {
    const char32_t c = peek();
    // A second '=' falls through to the invalid-character branch.
    if (c == U'=' && !has_value) {
      has_value = true;
    } else if (is_ascii_letter(c) || is_decimal_digit(c) || c == U'_') {
      (has_value ? value : name).push_back(static_cast<char>(c));
    } else {
      error("invalid property name");
      return std::nullopt;
    }
    ++pos_;
  }
  if (eof() || name.empty() || (has_value && value.empty())) {
    error("invalid property name");
    return std::nullopt;
  }
  ++pos_;  // '}'
  auto property = has_value ? pcre2_property(name, value) : pcre2_property(name);
  if (!property) error("invalid property name");
  return property;
}

}  // namespace

// Decodes the UTF-8 source into code points first. The translated text uses \x{..} escapes for
// every code point that is not an ASCII letter or digit.
Result<std::string> translate_script_regexp(std::string_view source, RegexpFlags flags) {
  return Translator(decode_utf8(source), flags).run();
}

}  // namespace corvane::url::pattern
