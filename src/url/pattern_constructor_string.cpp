/*
 * Splits an address-like pattern into its components by walking its tokens with a state machine.
 * component_start_ marks where the current component began. When a delimiter token appears,
 * change_state stores the text from there up to that token in the state's result field and fills
 * in defaults for components the jump passed over. rewind returns to the component start when a
 * state was entered by lookahead, for example Init becoming Protocol once a ':' is seen. Tokens
 * inside "{...}" never end a component, and the End token flushes the last one.
 */
#include "url/pattern_constructor_string.h"

#include "url/pattern_canonicalize.h"
#include "url/pattern_component.h"
#include "url/pattern_text.h"
#include "url/pattern_tokenizer.h"

namespace corvane::url::pattern {

namespace {

// Init and Authority are lookahead states with no text of their own, and member gives them no
// result field.
enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::u32string input, std::vector<Token> tokens)
      : input_(std::move(input)), tokens_(std::move(tokens)) {}

  // increment_ is reset to 1 for each token. change_state and rewind set it to 0, so the loop does
  // not step past the token they left index_ on.
  Result<UrlPatternInit> run() {
    while (index_ < tokens_.size()) {
      increment_ = 1;
      if (tokens_[index_].type == TokenType::End) {
        if (state_ == State::Init) {
          // No protocol terminator: a relative pattern; find where it begins.
          rewind();
          if (is_hash_prefix()) {
            change_state(State::Hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::Search, 1);
          } else {
            change_state(State::Pathname, 0);
          }
          // Because increment_ is 0 here, parsing resumes at the first token after the prefix, now
          // in the chosen state.
          index_ += increment_;
          continue;
        }
        if (state_ == State::Authority) {
          // No '@' found: there is no username or password.
          rewind_and_set_state(State::Hostname);
          index_ += increment_;
          continue;
        }
        // In any other state, End closes the current component: its text runs up to the End
        // token's index and is stored.
        change_state(State::Done, 0);
        break;
      }
      // Component boundaries never lie inside "{...}".
      if (is_group_open()) {
        ++group_depth_;
        index_ += increment_;
        continue;
      }
      // Tokens inside a group are skipped. The token that lowers the depth still falls through to
      // step.
      if (group_depth_ > 0) {
        if (is_group_close()) {
          --group_depth_;
        } else {
          index_ += increment_;
          continue;
        }
      }
      // The only error step can return comes from compiling the protocol text.
      if (auto stepped = step(); !stepped) return fail(stepped.error());
      index_ += increment_;
    }
    if (result_.hostname && !result_.port) result_.port = "";
    return std::move(result_);
  }

 private:
  // Decides whether the current token ends the current component, and if so moves to the next
  // state. Each delimiter test accepts only character tokens.
  Result<void> step() {
    switch (state_) {
      case State::Init:
        if (is_protocol_suffix()) rewind_and_set_state(State::Protocol);
        break;
      case State::Protocol:
        // After the protocol's ':', "//" always leads to Authority, skipping three tokens. A
        // special protocol also goes to Authority without the slashes, and any other protocol goes
        // straight to Pathname.
        if (is_protocol_suffix()) {
          if (auto computed = compute_protocol_matches_special_scheme(); !computed) return computed;
          State next = State::Pathname;
          std::size_t skip = 1;
          if (next_is_authority_slashes()) {
            next = State::Authority;
            skip = 3;
          } else if (protocol_matches_special_scheme_) {
            next = State::Authority;
          }
          change_state(next, skip);
        }
        break;
      case State::Authority:
        // On '@', this rewinds and re-reads the same tokens as the username. On '/', '?' or '#',
        // it rewinds and reads them as the hostname. Reaching End without either is handled in
        // run.
        if (is_identity_terminator()) {
          rewind_and_set_state(State::Username);
        } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set_state(State::Hostname);
        }
        break;
      case State::Username:
        if (is_password_prefix()) {
          change_state(State::Password, 1);
        } else if (is_identity_terminator()) {
          change_state(State::Hostname, 1);
        }
        break;
      case State::Password:
        if (is_identity_terminator()) change_state(State::Hostname, 1);
        break;
      case State::Hostname:
        // Brackets are counted so that colons inside an IPv6 literal are not taken as the port
        // separator. In "[::1]:8080", Port starts only at the ':' after ']'.
        if (is_non_special_char(index_, "[")) {
          ++ipv6_bracket_depth_;
        } else if (is_non_special_char(index_, "]")) {
          --ipv6_bracket_depth_;
        } else if (is_non_special_char(index_, ":") && ipv6_bracket_depth_ == 0) {
          change_state(State::Port, 1);
        } else {
          leave_for_pathname_search_or_hash();
        }
        break;
      case State::Port:
        leave_for_pathname_search_or_hash();
        break;
      case State::Pathname:
        leave_for_search_or_hash();
        break;
      case State::Search:
        if (is_hash_prefix()) change_state(State::Hash, 1);
        break;
      case State::Hash:
      case State::Done:
        break;
    }
    return {};
  }

  // '/' is skipped by 0 tokens so the slash stays in the pathname. '?' and '#' are skipped by 1
  // because they belong to no component.
  void leave_for_pathname_search_or_hash() {
    if (is_pathname_start()) {
      change_state(State::Pathname, 0);
    } else {
      leave_for_search_or_hash();
    }
  }
  void leave_for_search_or_hash() {
    if (is_search_prefix()) {
      change_state(State::Search, 1);
    } else if (is_hash_prefix()) {
      change_state(State::Hash, 1);
    }
  }

  // Init, Authority and Done map to null, so leaving those states stores nothing.
  std::optional<std::string>* member(State state) {
    switch (state) {
      case State::Protocol:
        return &result_.protocol;
      case State::Username:
        return &result_.username;
      case State::Password:
        return &result_.password;
      case State::Hostname:
        return &result_.hostname;
      case State::Port:
        return &result_.port;
      case State::Pathname:
        return &result_.pathname;
      case State::Search:
        return &result_.search;
      case State::Hash:
        return &result_.hash;
      default:
        return nullptr;
    }
  }

  void change_state(State new_state, std::size_t skip) {
    if (auto* slot = member(state_)) *slot = make_component_string();
    if (state_ != State::Init && new_state != State::Done) {
      const bool before_host = state_ == State::Protocol || state_ == State::Authority ||
                               state_ == State::Username || state_ == State::Password;
      const bool before_path = before_host || state_ == State::Hostname || state_ == State::Port;
      if (before_host &&
          (new_state == State::Port || new_state == State::Pathname || new_state == State::Search ||
           new_state == State::Hash) &&
          !result_.hostname) {
        result_.hostname = "";
      }
      if (before_path && (new_state == State::Search || new_state == State::Hash) && !result_.pathname) {
        result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
      }
      if ((before_path || state_ == State::Pathname) && new_state == State::Hash && !result_.search) {
        result_.search = "";
      }
    }
    state_ = new_state;
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
  }

  // Moves back to the first token of the current component without changing state. increment_ 0
  // keeps the loop on that token.
  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }

  // Past the end it returns the last token, so the lookahead at index_ + 1 and + 2 stays in range.
  const Token& safe_token(std::size_t index) const {
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }

  // Tokens of other types, such as names, regexps or groups, never count as delimiters, whatever
  // their value.
  bool is_non_special_char(std::size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
           token.type == TokenType::InvalidChar;
  }

  bool is_protocol_suffix() const { return is_non_special_char(index_, ":"); }
  bool next_is_authority_slashes() const {
    return is_non_special_char(index_ + 1, "/") && is_non_special_char(index_ + 2, "/");
  }
  bool is_identity_terminator() const { return is_non_special_char(index_, "@"); }
  bool is_password_prefix() const { return is_non_special_char(index_, ":"); }
  bool is_pathname_start() const { return is_non_special_char(index_, "/"); }
  bool is_hash_prefix() const { return is_non_special_char(index_, "#"); }
  bool is_search_prefix() const {
    if (is_non_special_char(index_, "?")) return true;
    // A '?' token of another type, such as a modifier, still starts a search at the very start of
    // the string.
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    // A '?' right after a group is that group's modifier, not a query.
    const TokenType previous = safe_token(index_ - 1).type;
    return previous != TokenType::Name && previous != TokenType::Regexp && previous != TokenType::Close &&
           previous != TokenType::Asterisk;
  }
  bool is_group_open() const { return tokens_[index_].type == TokenType::Open; }
  bool is_group_close() const { return tokens_[index_].type == TokenType::Close; }

  // Token indices are offsets into the decoded code points. The text runs from the component's
  // first token up to, but not including, the current token, and is re-encoded as UTF-8.
  std::string make_component_string() const {
    const std::size_t end = tokens_[index_].index;
    const std::size_t start = safe_token(component_start_).index;
    return encode_utf8(std::u32string_view(input_).substr(start, end - start));
  }

  // The protocol text goes through the same component compiler as a real pattern, with protocol
  // canonicalisation and default options. A text the compiler rejects makes the whole parse fail.
  Result<void> compute_protocol_matches_special_scheme() {
    auto component = compile_component(
        make_component_string(), [](std::string_view v) { return canonicalize_protocol(v); }, default_options());
    if (!component) return fail(component.error());
    protocol_matches_special_scheme_ = protocol_component_matches_special_scheme(component.value());
    return {};
  }

  std::u32string input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  // Token index where the current component's text begins.
  std::size_t component_start_ = 0;
  std::size_t index_ = 0;
  // How far run advances after the current token.
  std::size_t increment_ = 1;
  int group_depth_ = 0;
  // Changed only in the Hostname state.
  int ipv6_bracket_depth_ = 0;
  bool protocol_matches_special_scheme_ = false;
  State state_ = State::Init;
};

}  // namespace

// The tokens come from the lenient policy. The parser keeps the decoded code points so that each
// component's text can be cut out by token index.
Result<UrlPatternInit> parse_constructor_string(std::string_view input) {
  std::u32string code_points = decode_utf8(input);
  auto tokens = tokenize(code_points, TokenizePolicy::Lenient);
  if (!tokens) return fail(tokens.error());
  return ConstructorStringParser(std::move(code_points), std::move(tokens).value()).run();
}

}  // namespace corvane::url::pattern
