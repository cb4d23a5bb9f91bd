/*
 * Converts between pattern strings, part lists, and regular expressions. parse_pattern_string
 * tokenizes the input strictly and gives the tokens to PatternParser. PatternParser reads them
 * once, from left to right, and collects neighbouring literal characters into one pending text.
 * That text is encoded and flushed as a single FixedText part before any group part is added.
 * generate_regexp_and_names turns the parts into an anchored expression plus the group names in
 * order. generate_pattern_string writes the parts back as a pattern string, adding braces and
 * backslashes wherever the plain form would read back as different parts.
 */
#include "url/pattern_parser.h"

#include <unordered_set>

#include "url/pattern_text.h"
#include "url/pattern_tokenizer.h"

namespace corvane::url::pattern {

namespace {

// The expression of a '*' wildcard. A part whose expression equals this exactly is stored as
// FullWildcard with an empty value.
const std::string kFullWildcardRegexp = ".*";

// Matches one or more characters other than the delimiter, non-greedily. With pathname options
// this gives "[^\/]+?", because escape_regexp_string backslashes '/'.
std::string segment_wildcard_regexp(const Options& options) {
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

// Single-use cursor over the tokens. run consumes them in order and appends to parts_. names_
// detects duplicate group names, and next_numeric_name_ numbers anonymous groups. The parser keeps
// references to the options and the encoder, which parse_pattern_string keeps alive by building
// and running it in one expression.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const Options& options, const EncodingCallback& encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  // Each pass handles one unit. It is either a group (an optional Char token, then a name and/or
  // an expression), a literal character added to the pending text, a brace group, or End.
  Result<PartList> run() {
    while (index_ < tokens_.size()) {
      const Token* char_token = try_consume(TokenType::Char);
      const Token* name_token = try_consume(TokenType::Name);
      const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
      if (name_token != nullptr || regexp_or_wildcard != nullptr) {
        std::string prefix = char_token != nullptr ? char_token->value : std::string();
        // A leading character counts as the group's prefix only if it equals options_.prefix.
        // Otherwise it becomes literal text. Under pathname options, "/:id" gives group id with
        // prefix "/", but "a:id" gives FixedText "a" and then id with no prefix.
        if (!prefix.empty() && prefix != options_.prefix) {
          pending_fixed_ += prefix;
          prefix.clear();
        }
        // The pending text is flushed before the group is added, so literal text keeps its place
        // ahead of the group in parts_.
        if (auto added = flush_pending_fixed(); !added) return fail(added.error());
        const Token* modifier = try_consume_modifier();
        if (auto added = add_part(prefix, name_token, regexp_or_wildcard, "", modifier); !added) {
          return fail(added.error());
        }
        continue;
      }
      // A Char token that began no group was already consumed above, so it is reused here as
      // literal text instead of being read again.
      const Token* fixed = char_token != nullptr ? char_token : try_consume(TokenType::EscapedChar);
      if (fixed != nullptr) {
        pending_fixed_ += fixed->value;
        continue;
      }
      if (try_consume(TokenType::Open) != nullptr) {
        std::string prefix = consume_text();
        name_token = try_consume(TokenType::Name);
        regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
        std::string suffix = consume_text();
        if (try_consume(TokenType::Close) == nullptr) return fail("a '{' group is not closed by '}'");
        const Token* modifier = try_consume_modifier();
        if (auto added = add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier); !added) {
          return fail(added.error());
        }
        continue;
      }
      // This is reached only when no text, name, expression, asterisk or '{' comes next. Pending
      // text is flushed first so trailing literals become a part, and End is the only other token
      // allowed.
      if (auto added = flush_pending_fixed(); !added) return fail(added.error());
      if (try_consume(TokenType::End) == nullptr) return fail("unexpected character in the pattern");
    }
    return std::move(parts_);
  }

 private:
  // Advances only when the type matches. The returned pointer stays valid because tokens_ never
  // changes size after construction.
  const Token* try_consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  // A '*' right after a group is taken as that group's modifier. The parser never reads it as a
  // new wildcard at this point.
  const Token* try_consume_modifier() {
    if (const Token* token = try_consume(TokenType::OtherModifier)) return token;
    return try_consume(TokenType::Asterisk);
  }
  // A '*' counts as a wildcard only when no name precedes it. After ":id" the asterisk is left for
  // try_consume_modifier, so ":id*" means zero or more segments, while a bare "*" is a full
  // wildcard.
  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = try_consume(TokenType::Regexp);
    if (name_token == nullptr && token == nullptr) token = try_consume(TokenType::Asterisk);
    return token;
  }
  // Reads the literal prefix or suffix inside braces. It stops at the first token that is neither
  // Char nor EscapedChar.
  std::string consume_text() {
    std::string result;
    while (true) {
      const Token* token = try_consume(TokenType::Char);
      if (token == nullptr) token = try_consume(TokenType::EscapedChar);
      if (token == nullptr) break;
      result += token->value;
    }
    return result;
  }

  // Turns the collected literal text into one FixedText part. The buffer is cleared only after a
  // successful encode, and nothing is added when the buffer is empty.
  Result<void> flush_pending_fixed() {
    if (pending_fixed_.empty()) return {};
    auto encoded = encode_(pending_fixed_);
    if (!encoded) return fail(encoded.error());
    pending_fixed_.clear();
    parts_.push_back(Part{PartType::FixedText, std::move(encoded).value(), PartModifier::None, "", "", ""});
    return {};
  }

  // Builds a part from the pieces of a group. Along the way it keeps neighbouring plain text
  // together in one FixedText part.
  Result<void> add_part(const std::string& prefix, const Token* name_token,
                        const Token* regexp_or_wildcard, const std::string& suffix,
                        const Token* modifier_token) {
    PartModifier modifier = PartModifier::None;
    if (modifier_token != nullptr) {
      if (modifier_token->value == "?") modifier = PartModifier::Optional;
      if (modifier_token->value == "*") modifier = PartModifier::ZeroOrMore;
      if (modifier_token->value == "+") modifier = PartModifier::OneOrMore;
    }
    // A brace group of plain text with no modifier, such as "{abc}", is ordinary text. It joins
    // the pending buffer so it merges with the literals around it.
    if (name_token == nullptr && regexp_or_wildcard == nullptr && modifier == PartModifier::None) {
      pending_fixed_ += prefix;
      return {};
    }
    // An empty "{}?" matches nothing and stays out of the result. It must not
    // split the text around it either: "8020{}?4" encoded as two pieces would
    // give the hostname "0.0.31.840.0.0.4", a pattern string that is not a
    // valid pattern itself; as one piece it is the address "0.1.57.76".
    if (name_token == nullptr && regexp_or_wildcard == nullptr && prefix.empty()) return {};
    if (auto flushed = flush_pending_fixed(); !flushed) return flushed;
    // Text with a modifier, such as "{abc}?", becomes its own FixedText part carrying that
    // modifier. It is encoded apart from the text flushed just before it.
    if (name_token == nullptr && regexp_or_wildcard == nullptr) {
      auto encoded = encode_(prefix);
      if (!encoded) return fail(encoded.error());
      parts_.push_back(Part{PartType::FixedText, std::move(encoded).value(), modifier, "", "", ""});
      return {};
    }
    // With no expression token the part is a named segment such as ":id" and gets the segment
    // wildcard. A custom expression spelled exactly like either wildcard is stored as that
    // wildcard type, so ":id([^\/]+?)" and ":id" give the same part under pathname options.
    std::string regexp_value;
    if (regexp_or_wildcard == nullptr) {
      regexp_value = segment_wildcard_;
    } else if (regexp_or_wildcard->type == TokenType::Asterisk) {
      regexp_value = kFullWildcardRegexp;
    } else {
      regexp_value = regexp_or_wildcard->value;
    }
    PartType type = PartType::Regexp;
    if (regexp_value == segment_wildcard_) {
      type = PartType::SegmentWildcard;
      regexp_value.clear();
    } else if (regexp_value == kFullWildcardRegexp) {
      type = PartType::FullWildcard;
      regexp_value.clear();
    }
    std::string name;
    if (name_token != nullptr) {
      name = name_token->value;
    } else {
      // Anonymous groups are numbered from "0" in order of appearance. generate_pattern_string
      // uses the leading ASCII digit to tell these names from custom ones.
      name = std::to_string(next_numeric_name_++);
    }
    // A set rather than a scan of the parts: patterns with thousands of
    // groups must not take quadratic time.
    if (!names_.insert(name).second) return fail("the group name '" + name + "' is used twice");
    // The prefix and suffix are encoded separately, even when empty. A failed encode ends the
    // whole parse.
    auto encoded_prefix = encode_(prefix);
    if (!encoded_prefix) return fail(encoded_prefix.error());
    auto encoded_suffix = encode_(suffix);
    if (!encoded_suffix) return fail(encoded_suffix.error());
    parts_.push_back(Part{type, std::move(regexp_value), modifier, std::move(name),
                          std::move(encoded_prefix).value(), std::move(encoded_suffix).value()});
    return {};
  }

  std::vector<Token> tokens_;
  // These are held by reference, so the parser must not outlive the options and callback passed to
  // parse_pattern_string.
  const Options& options_;
  const EncodingCallback& encode_;
  // Precomputed so that add_part can recognise a segment wildcard by plain string equality.
  std::string segment_wildcard_;
  PartList parts_;
  std::unordered_set<std::string> names_;
  // Literal text not yet written as a part. It is flushed before each group with a name or
  // expression, and at End.
  std::string pending_fixed_;
  std::size_t index_ = 0;
  unsigned next_numeric_name_ = 0;
};

// The modifier character written after a group in both output forms. None gives an empty string.
const char* modifier_text(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::ZeroOrMore:
      return "*";
    case PartModifier::Optional:
      return "?";
    case PartModifier::OneOrMore:
      return "+";
    case PartModifier::None:
      break;
  }
  return "";
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// First and last code point of UTF-8 text (the texts here are not empty).
char32_t first_code_point(const std::string& text);
char32_t last_code_point(const std::string& text);

}  // namespace

// The fields are delimiter, prefix and ignore_case. Hostnames split segments at '.'. Pathnames
// split at '/' and also take a leading '/' into a following group as its prefix.
Options default_options() { return Options{"", "", false}; }
Options hostname_options() { return Options{".", "", false}; }
Options pathname_options() { return Options{"/", "/", false}; }

// A tokenizer error is returned unchanged. Otherwise the parser runs once over the tokens.
Result<PartList> parse_pattern_string(std::u32string_view input, const Options& options,
                                      const EncodingCallback& encode) {
  auto tokens = tokenize(input, TokenizePolicy::Strict);
  if (!tokens) return fail(tokens.error());
  return PatternParser(std::move(tokens).value(), options, encode).run();
}

namespace {

// Puts a backslash before each byte found in special. Both callers pass ASCII sets, so the bytes
// of multi-byte UTF-8 sequences never match and pass through unchanged.
std::string backslash_escape(std::string_view input, std::string_view special) {
  std::string result;
  result.reserve(input.size());
  for (char c : input) {
    if (special.find(c) != std::string_view::npos) result.push_back('\\');
    result.push_back(c);
  }
  return result;
}

}  // namespace

std::string escape_regexp_string(std::string_view input) { return backslash_escape(input, ".+*?^${}()[]|/\\"); }

// Escapes the characters that have meaning in pattern syntax, so text written back reads as
// literal: "a+b" becomes "a\+b".
std::string escape_pattern_string(std::string_view input) { return backslash_escape(input, "+*?:{}()\\"); }

// Each non-text part writes one capturing group of its own and pushes its name at the same point,
// so names follows the order of these groups in the expression.
RegexpAndNames generate_regexp_and_names(const PartList& parts, const Options& options) {
  RegexpAndNames out;
  std::string& result = out.regexp;
  result = "^";
  for (const Part& part : parts) {
    if (part.type == PartType::FixedText) {
      if (part.modifier == PartModifier::None) {
        result += escape_regexp_string(part.value);
      } else {
        result += "(?:" + escape_regexp_string(part.value) + ")" + modifier_text(part.modifier);
      }
      continue;
    }
    out.names.push_back(part.name);
    std::string value = part.value;
    if (part.type == PartType::SegmentWildcard) value = segment_wildcard_regexp(options);
    if (part.type == PartType::FullWildcard) value = kFullWildcardRegexp;
    // Without a prefix or suffix, '?' applies to the group itself. '*' and '+' go inside the
    // group, so it captures the whole repeated run rather than only the last repetition.
    if (part.prefix.empty() && part.suffix.empty()) {
      if (part.modifier == PartModifier::None || part.modifier == PartModifier::Optional) {
        result += "(" + value + ")" + modifier_text(part.modifier);
      } else {
        result += "((?:" + value + ")" + modifier_text(part.modifier) + ")";
      }
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (part.modifier == PartModifier::None || part.modifier == PartModifier::Optional) {
      result += "(?:" + prefix + "(" + value + ")" + suffix + ")" + modifier_text(part.modifier);
      continue;
    }
    // A repeated group with a prefix captures every repetition, joined by suffix and prefix, and
    // is required once. '*' then appends '?'. Under pathname options, "/:id+" gives
    // "(?:\/((?:[^\/]+?)(?:\/(?:[^\/]+?))*))".
    result += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" +
              suffix + ")";
    if (part.modifier == PartModifier::ZeroOrMore) result += "?";
  }
  result += "$";
  return out;
}

// Writes the parts back in pattern syntax. It looks at the previous and next part to decide when
// braces or a backslash are needed so the string would parse back to the same parts.
std::string generate_pattern_string(const PartList& parts, const Options& options) {
  std::string result;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    if (part.type == PartType::FixedText) {
      if (part.modifier == PartModifier::None) {
        result += escape_pattern_string(part.value);
      } else {
        result += "{" + escape_pattern_string(part.value) + "}" + modifier_text(part.modifier);
      }
      continue;
    }
    // Numbered names begin with a digit (see add_part) and are not written out. Every other name
    // is written as ":name".
    const bool custom_name = !is_ascii_digit(part.name[0]);
    // Braces are needed when there is a suffix, or when the prefix is not the single character the
    // parser would take on its own.
    bool needs_grouping = !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    // Without braces, a named segment would take a following name character into its name, or a
    // following anonymous group as its own expression. For example, ":id" followed by "(\d+)" is
    // written "{:id}(\d+)".
    if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
        part.modifier == PartModifier::None && next != nullptr && next->prefix.empty() &&
        next->suffix.empty()) {
      if (next->type == PartType::FixedText) {
        needs_grouping = !next->value.empty() && is_valid_name_code_point(first_code_point(next->value), false);
      } else {
        needs_grouping = is_ascii_digit(next->name[0]);
      }
    }
    // If the previous text ends with the prefix character, a bare group would take that character
    // as its prefix when reparsed. Under pathname options, text "a/" followed by ":id" is
    // therefore written "a/{:id}".
    if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
        previous->type == PartType::FixedText && !previous->value.empty() && !options.prefix.empty() &&
        last_code_point(previous->value) == static_cast<char32_t>(options.prefix[0])) {
      needs_grouping = true;
    }
    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) result += ":" + part.name;
    if (part.type == PartType::Regexp) {
      result += "(" + part.value + ")";
    } else if (part.type == PartType::SegmentWildcard && !custom_name) {
      result += "(" + segment_wildcard_regexp(options) + ")";
    } else if (part.type == PartType::FullWildcard) {
      // A bare '*' is written only where it cannot be read as a modifier. After a group with no
      // modifier and no braces, or after ":name", the part is written as "(.*)".
      if (!custom_name && (previous == nullptr || previous->type == PartType::FixedText ||
                           previous->modifier != PartModifier::None || needs_grouping ||
                           !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(" + kFullWildcardRegexp + ")";
      }
    }
    // If the suffix starts with a name character, a backslash goes before it, so ":id" with suffix
    // "x" becomes "{:id\x}" and the "x" is not read as part of the name.
    if (part.type == PartType::SegmentWildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(first_code_point(part.suffix), false)) {
      result += "\\";
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    result += modifier_text(part.modifier);
  }
  return result;
}

namespace {

// Decodes at most the first four bytes, the longest UTF-8 sequence, and returns 0 when nothing
// decodes.
char32_t first_code_point(const std::string& text) {
  const std::u32string decoded = decode_utf8(text.substr(0, std::min<std::size_t>(text.size(), 4)));
  return decoded.empty() ? 0 : decoded.front();
}

// Steps back over continuation bytes (10xxxxxx) to the start of the last sequence and decodes only
// that tail. It returns 0 when the tail does not decode.
char32_t last_code_point(const std::string& text) {
  std::size_t start = text.size();
  while (start > 0) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
  }
  const std::u32string decoded = decode_utf8(std::string_view(text).substr(start));
  return decoded.empty() ? 0 : decoded.back();
}

}  // namespace

}  // namespace corvane::url::pattern
