/*
 * Splits a decoded pattern into tokens in one left-to-right pass. index_ marks where the current
 * token starts and next_index_ the code point after code_point_; each add records a token at
 * index_ and moves index_ forward, so every branch of run adds a token or fails. Escapes, names
 * and regular expression groups read ahead on their own, and on a fault either stop with error_
 * (strict) or emit an InvalidChar token and resume (lenient). A zero-length End token closes a
 * successful run.
 */
#include "url/pattern_tokenizer.h"

#include "url/pattern_text.h"

namespace corvane::url::pattern {

namespace {

class Tokenizer {
 public:
  Tokenizer(std::u32string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  Result<std::vector<Token>> run() {
    while (index_ < input_.size()) {
      seek_and_get_next(index_);
      if (code_point_ == U'*') {
        add_default(TokenType::Asterisk);
      } else if (code_point_ == U'+' || code_point_ == U'?') {
        add_default(TokenType::OtherModifier);
      } else if (code_point_ == U'\\') {
        if (!escaped_char()) return fail(error_);
      } else if (code_point_ == U'{') {
        add_default(TokenType::Open);
      } else if (code_point_ == U'}') {
        add_default(TokenType::Close);
      } else if (code_point_ == U':') {
        if (!name()) return fail(error_);
      } else if (code_point_ == U'(') {
        if (!regexp()) return fail(error_);
      } else {
        add_default(TokenType::Char);
      }
    }
    add_with_length(TokenType::End, index_, index_);
    return std::move(tokens_);
  }

 private:
  // No bounds check here: callers must make sure next_index_ is inside input_.
  void get_next() { code_point_ = input_[next_index_++]; }
  void seek_and_get_next(std::size_t index) {
    next_index_ = index;
    get_next();
  }

  void add(TokenType type, std::size_t next_position, std::size_t value_position,
           std::size_t value_length) {
    // The position is index_, where the consumed text starts, even when the value starts later, as
    // for names and escapes.
    tokens_.push_back(Token{type, index_, encode_utf8(input_.substr(value_position, value_length))});
    index_ = next_position;
  }
  void add_with_length(TokenType type, std::size_t next_position, std::size_t value_position) {
    add(type, next_position, value_position, next_position - value_position);
  }
  void add_default(TokenType type) { add_with_length(type, next_index_, index_); }

  // False when the strict policy turns the fault into a failure.
  bool tokenizing_error(std::size_t next_position, std::size_t value_position,
                        const char* message) {
    if (policy_ == TokenizePolicy::Strict) {
      error_ = message;
      return false;
    }
    // Lenient mode keeps the faulty text as an InvalidChar token and resumes scanning at
    // next_position.
    add_with_length(TokenType::InvalidChar, next_position, value_position);
    return true;
  }

  bool escaped_char() {
    // A backslash in the last position has nothing to escape; otherwise the read below stays in
    // bounds. The token's value holds only the escaped code point.
    if (index_ == input_.size() - 1) {
      return tokenizing_error(next_index_, index_, "pattern ends with a lone backslash");
    }
    const std::size_t escaped_index = next_index_;
    get_next();
    add_with_length(TokenType::EscapedChar, next_index_, escaped_index);
    return true;
  }

  bool name() {
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < input_.size()) {
      seek_and_get_next(position);
      // Stops at the first code point outside the name sets and leaves position on it, so it
      // starts the next token; ':id-x' yields the name "id".
      if (!is_valid_name_code_point(code_point_, position == start)) break;
      position = next_index_;
    }
    // With no name code point, lenient mode emits only the ':' as InvalidChar.
    if (position <= start) return tokenizing_error(start, index_, "a group name is missing after ':'");
    add_with_length(TokenType::Name, position, start);
    return true;
  }

  bool regexp() {
    int depth = 1;
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < input_.size()) {
      seek_and_get_next(position);
      if (code_point_ > 0x7F) {
        return tokenizing_error(start, index_, "a regular expression group may hold ASCII only");
      }
      // Only the group's first code point is tested, so a nested '(?' is still accepted.
      if (position == start && code_point_ == U'?') {
        return tokenizing_error(start, index_, "a regular expression group may not start with '?'");
      }
      // A backslash and the code point after it are taken as a pair, so an escaped ')' or '('
      // leaves depth alone.
      if (code_point_ == U'\\') {
        if (position == input_.size() - 1) {
          return tokenizing_error(start, index_, "a regular expression group ends with a backslash");
        }
        get_next();
        if (code_point_ > 0x7F) {
          return tokenizing_error(start, index_, "a regular expression group may hold ASCII only");
        }
        position = next_index_;
        continue;
      }
      if (code_point_ == U')') {
        --depth;
        if (depth == 0) {
          position = next_index_;
          break;
        }
      } else if (code_point_ == U'(') {
        ++depth;
        // A '(' must be followed by '?', so nested groups never capture; the peeked code point is
        // put back by restoring next_index_.
        if (position == input_.size() - 1) {
          return tokenizing_error(start, index_, "a regular expression group is not closed");
        }
        const std::size_t temporary = next_index_;
        get_next();
        if (code_point_ != U'?') {
          return tokenizing_error(start, index_,
                                  "capturing groups are not allowed inside a regular expression group");
        }
        next_index_ = temporary;
      }
      position = next_index_;
    }
    if (depth != 0) return tokenizing_error(start, index_, "a regular expression group is not closed");
    // Drops the closing ')': for "(a+)" start is 1, position ends at 4, and the value is "a+".
    const std::size_t length = position - start - 1;
    if (length == 0) return tokenizing_error(start, index_, "a regular expression group is empty");
    add(TokenType::Regexp, position, start, length);
    return true;
  }

  std::u32string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
  std::string error_;
};

}  // namespace

Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace corvane::url::pattern
