#pragma once

// Splits a pattern string into tokens: group delimiters, named groups,
// regular expression groups, modifiers, escaped and plain characters.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace corvane::url::pattern {

enum class TokenType {
  Open,           // {
  Close,          // }
  Regexp,         // (regular expression), value without the parentheses
  Name,           // :name, value without the colon
  Char,           // a code point without special meaning
  EscapedChar,    // \x, value without the backslash
  OtherModifier,  // ? or +
  Asterisk,       // *
  End,            // end of the input
  InvalidChar,    // only produced by the lenient policy
};

struct Token {
  TokenType type = TokenType::InvalidChar;
  std::size_t index = 0;  // position of the first code point, in code points
  std::string value;      // UTF-8
};

// Strict fails on malformed input; lenient turns the fault into an
// InvalidChar token and goes on (for the constructor string parser).
enum class TokenizePolicy { Strict, Lenient };

Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy);

}  // namespace corvane::url::pattern
