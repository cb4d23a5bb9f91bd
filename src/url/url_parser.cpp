// The basic URL parser: a state machine over the input bytes. Only ASCII
// bytes steer it; the bytes of a multi-byte character always take the same
// branch, so working on UTF-8 bytes gives the same result as working on
// code points, and each non-ASCII byte is percent-encoded on its own.

#include "url/url_parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "url/percent_encoding.h"
#include "url/url_chars.h"

namespace corvane::url {
namespace {

using detail::is_ascii_alpha;
using detail::is_ascii_alphanumeric;
using detail::is_ascii_digit;
using detail::to_ascii_lower;

// c() returns this when the pointer is past either end of the input, so states test for the end
// with ch == kEof.
constexpr int kEof = -1;
// Stop predicate for copy_plain_run in states where only the encode set ends a run.
constexpr auto kNoStop = [](unsigned char) { return false; };

// "." or "%2e", case-insensitively.
bool is_single_dot_segment(std::string_view s) {
  // (s[2] | 0x20) folds 'E' to 'e', so "%2E" counts as well as "%2e".
  return s == "." || (s.size() == 3 && s[0] == '%' && s[1] == '2' && (s[2] | 0x20) == 'e');
}

// "..", ".%2e", "%2e." or "%2e%2e", case-insensitively.
bool is_double_dot_segment(std::string_view s) {
  // Consumes one dot at i, written either as '.' or as the three bytes %2e, and advances i past
  // it.
  auto dot_at = [&](std::size_t& i) {
    if (i < s.size() && s[i] == '.') {
      i += 1;
      return true;
    }
    if (i + 2 < s.size() && s[i] == '%' && s[i + 1] == '2' && (s[i + 2] | 0x20) == 'e') {
      i += 3;
      return true;
    }
    return false;
  };
  // Two dots take 2 to 6 bytes, from ".." to "%2e%2e"; ".%2E" passes as '.' then "%2E", with i
  // ending at 4, the size.
  if (s.size() < 2 || s.size() > 6) {
    return false;
  }
  std::size_t i = 0;
  return dot_at(i) && dot_at(i) && i == s.size();
}

void shorten_path(Url& url) {
  if (url.scheme == "file" && url.path.size() == 1 &&
      detail::is_windows_drive_letter(url.path[0], true)) {
    return;
  }
  // Popping an empty path does nothing, so ".." at the root stays at the root.
  if (!url.path.empty()) {
    url.path.pop_back();
  }
}

// The input the state machine reads: without leading and trailing C0
// controls and spaces (only for a fresh parse), without tabs and newlines,
// and with ill-formed UTF-8 replaced. Copies only when something changes.
class PreparedInput {
 public:
  // Only a fresh parse trims; setters pass a state override and keep leading and trailing bytes,
  // though tabs and newlines are still removed.
  PreparedInput(std::string_view raw, bool trim) {
    if (trim) {
      while (!raw.empty() &&
             detail::is_c0_control_or_space(static_cast<unsigned char>(raw.front()))) {
        raw.remove_prefix(1);
      }
      while (!raw.empty() &&
             detail::is_c0_control_or_space(static_cast<unsigned char>(raw.back()))) {
        raw.remove_suffix(1);
      }
    }
    // One scan decides whether any copy is needed; ASCII input without tabs or newlines stays a
    // view of the caller's bytes.
    bool has_tab_or_newline = false;
    bool has_non_ascii = false;
    for (char c : raw) {
      auto b = static_cast<unsigned char>(c);
      has_tab_or_newline |= detail::is_tab_or_newline(b);
      has_non_ascii |= b >= 0x80;
    }
    view_ = raw;
    if (has_tab_or_newline) {
      storage_.reserve(raw.size());
      for (char c : raw) {
        if (!detail::is_tab_or_newline(static_cast<unsigned char>(c))) {
          storage_.push_back(c);
        }
      }
      view_ = storage_;
    }
    // Runs on the view with tabs and newlines already removed; view_ then points at the rebuilt
    // storage_.
    if (has_non_ascii && !detail::is_valid_utf8(view_)) {
      storage_ = detail::to_valid_utf8(view_);
      view_ = storage_;
    }
  }
  // Points into the caller's bytes or into storage_, so the PreparedInput must outlive every use
  // of the view.
  std::string_view view() const { return view_; }

 private:
  std::string storage_;
  std::string_view view_;
};

// Walks input_ one byte per turn of run(), writing into url_ in place. pointer_ indexes the
// current byte; a state moves it back with --pointer_ so the next state sees the same byte again,
// or forward to skip bytes. buffer_ collects the scheme, credentials, host or path segment being
// read and is cleared when a state hands it off.
class Parser {
 public:
  Parser(std::string_view input, const Url* base, Url& url,
         std::optional<ParserState> state_override)
      : input_(input),
        base_(base),
        url_(url),
        has_override_(state_override.has_value()),
        override_(state_override.value_or(ParserState::SchemeStart)),
        state_(state_override.value_or(ParserState::SchemeStart)) {}

  // Returns false as soon as a state fails; url_ may already be partly changed by then.
  bool run();

 private:
  // Continue advances the pointer to the next turn; Done ends with success before the input ends,
  // as override paths do.
  enum class Step { Continue, Done, Fail };

  // Yields the byte as 0-255, never negative, so a byte above 0x7F can't be mistaken for kEof.
  int c() const {
    return pointer_ >= 0 && static_cast<std::size_t>(pointer_) < input_.size()
               ? static_cast<unsigned char>(input_[static_cast<std::size_t>(pointer_)])
               : kEof;
  }
  std::string_view remaining() const {
    // Bytes after the current one, for looking one byte ahead without moving the pointer.
    auto next = static_cast<std::size_t>(pointer_ + 1);
    return next < input_.size() ? input_.substr(next) : std::string_view();
  }
  std::string_view rest_from_pointer() const {
    // Bytes from the current one on, for the drive-letter checks in the file states.
    auto at = static_cast<std::size_t>(pointer_);
    return at < input_.size() ? input_.substr(at) : std::string_view();
  }
  bool special() const { return special_; }
  // Keeps special_ in step with url_.scheme; every scheme change in the parser goes through here.
  void set_scheme(std::string_view scheme) {
    url_.scheme = scheme;
    special_ = is_special_scheme(url_.scheme);
  }
  // '/' always ends a segment or authority; '\' does too for special URLs.
  bool is_slash(int ch) const { return ch == '/' || (special() && ch == '\\'); }
  // Copies the run of bytes from the pointer that `set` leaves as they are
  // and `is_stop` doesn't claim, in one append instead of a byte per turn
  // of the state machine; leaves the pointer on the last byte copied.
  // False when the byte at the pointer is not such a byte.
  template <class IsStop>
  bool copy_plain_run(std::string& out, EncodeSet set, IsStop is_stop) {
    auto at = static_cast<std::size_t>(pointer_);
    std::size_t end = at;
    while (end < input_.size()) {
      auto b = static_cast<unsigned char>(input_[end]);
      if (in_encode_set(b, set) || is_stop(b)) {
        break;
      }
      ++end;
    }
    if (end == at) {
      return false;
    }
    out.append(input_.substr(at, end - at));
    // end - 1 because run() increments the pointer after this step, so the next turn reads the
    // first byte not copied.
    pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
    return true;
  }
  // Appends the byte at the pointer and those after it up to the next of
  // `stops`, leaving the pointer on the last byte appended.
  void copy_until(std::string& out, std::string_view stops) {
    auto at = static_cast<std::size_t>(pointer_);
    // The search starts at at + 1, so the current byte is copied even when it is itself a stop, as
    // with '[' in the host state.
    std::size_t end = input_.find_first_of(stops, at + 1);
    if (end == std::string_view::npos) {
      end = input_.size();
    }
    out.append(input_.substr(at, end - at));
    pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
  }
  // '?' starts the query and '#' the fragment; true when `ch` was either.
  bool enter_query_or_fragment(int ch) {
    // The query or fragment is created at once, so "x?" keeps a present but empty query.
    if (ch == '?') {
      url_.query.emplace();
      state_ = ParserState::Query;
      return true;
    }
    if (ch == '#') {
      url_.fragment.emplace();
      state_ = ParserState::Fragment;
      return true;
    }
    return false;
  }
  // Copies only the four authority fields; the callers handle path, query and fragment.
  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }

  Step scheme_start();
  Step scheme();
  Step no_scheme();
  Step special_relative_or_authority();
  Step path_or_authority();
  Step relative();
  Step relative_slash();
  Step special_authority_slashes();
  Step special_authority_ignore_slashes();
  Step authority();
  Step host();
  Step port();
  Step file();
  Step file_slash();
  Step file_host();
  Step path_start();
  Step path();
  Step opaque_path();
  Step query();
  Step fragment();

  std::string_view input_;
  const Url* base_;
  Url& url_;
  bool has_override_;
  ParserState override_;
  ParserState state_;
  // May drop to -1 after a rewind; c() treats a negative pointer as kEof and run() raises it back
  // to 0.
  std::ptrdiff_t pointer_ = 0;
  std::string buffer_;
  // Set at the first '@'; each later '@' is folded into the credentials as "%40".
  bool at_sign_seen_ = false;
  // Inside "[...]" a ':' belongs to an IPv6 address, not a port.
  bool inside_brackets_ = false;
  // Set by the first ':' in the credentials and kept across later '@', so every ':' after it lands
  // in the password.
  bool password_token_seen_ = false;
  bool special_ = false;
  std::uint32_t port_value_ = 0;  // the port state's buffer, as a number
  bool port_digits_seen_ = false;
};

bool Parser::run() {
  // With a state override url_ already has a scheme, so special_ must be known before the first
  // state runs.
  special_ = is_special_scheme(url_.scheme);
  while (true) {
    Step step = Step::Continue;
    switch (state_) {
      case ParserState::SchemeStart:
        step = scheme_start();
        break;
      case ParserState::Scheme:
        step = scheme();
        break;
      case ParserState::NoScheme:
        step = no_scheme();
        break;
      case ParserState::SpecialRelativeOrAuthority:
        step = special_relative_or_authority();
        break;
      case ParserState::PathOrAuthority:
        step = path_or_authority();
        break;
      case ParserState::Relative:
        step = relative();
        break;
      case ParserState::RelativeSlash:
        step = relative_slash();
        break;
      case ParserState::SpecialAuthoritySlashes:
        step = special_authority_slashes();
        break;
      case ParserState::SpecialAuthorityIgnoreSlashes:
        step = special_authority_ignore_slashes();
        break;
      case ParserState::Authority:
        step = authority();
        break;
      case ParserState::Host:
      case ParserState::Hostname:
        step = host();
        break;
      case ParserState::Port:
        step = port();
        break;
      case ParserState::File:
        step = file();
        break;
      case ParserState::FileSlash:
        step = file_slash();
        break;
      case ParserState::FileHost:
        step = file_host();
        break;
      case ParserState::PathStart:
        step = path_start();
        break;
      case ParserState::Path:
        step = path();
        break;
      case ParserState::OpaquePath:
        step = opaque_path();
        break;
      case ParserState::Query:
        step = query();
        break;
      case ParserState::Fragment:
        step = fragment();
        break;
    }
    if (step == Step::Fail) {
      return false;
    }
    if (step == Step::Done) {
      return true;
    }
    // The end is handled as a real turn: a state sees kEof once with pointer_ equal to the size,
    // and the loop stops after it unless that state moved the pointer back.
    if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) {
      return true;
    }
    ++pointer_;
  }
}

Parser::Step Parser::scheme_start() {
  int ch = c();
  // Lower-cases as it goes, so "HTTP:" and "http:" give the same scheme.
  if (ch != kEof && is_ascii_alpha(static_cast<unsigned char>(ch))) {
    buffer_.push_back(to_ascii_lower(static_cast<char>(ch)));
    state_ = ParserState::Scheme;
  } else if (!has_override_) {
    state_ = ParserState::NoScheme;
    // Steps back so that the no-scheme state reads this same byte after run() advances.
    --pointer_;
  } else {
    return Step::Fail;
  }
  return Step::Continue;
}

Parser::Step Parser::scheme() {
  int ch = c();
  if (ch != kEof && (is_ascii_alphanumeric(static_cast<unsigned char>(ch)) || ch == '+' ||
                     ch == '-' || ch == '.')) {
    buffer_.push_back(to_ascii_lower(static_cast<char>(ch)));
    return Step::Continue;
  }
  if (ch == ':') {
    if (has_override_) {
      // With an override the scheme may only change within the special or within the non-special
      // group; Done leaves url_ unchanged.
      bool buffer_special = is_special_scheme(buffer_);
      if (special() != buffer_special) {
        return Step::Done;
      }
      // A URL with credentials or a port can't become file, and a file URL with an empty host
      // can't leave file.
      if ((url_.includes_credentials() || url_.port) && buffer_ == "file") {
        return Step::Done;
      }
      if (url_.scheme == "file" && url_.host && url_.host->empty()) {
        return Step::Done;
      }
    }
    set_scheme(buffer_);
    if (has_override_) {
      // After "http" becomes "https", a stored port of 443 is now the default and is dropped.
      if (url_.port && url_.port == default_port(url_.scheme)) {
        url_.port.reset();
      }
      return Step::Done;
    }
    buffer_.clear();
    if (url_.scheme == "file") {
      state_ = ParserState::File;
    } else if (special() && base_ != nullptr && base_->scheme == url_.scheme) {
      state_ = ParserState::SpecialRelativeOrAuthority;
    } else if (special()) {
      state_ = ParserState::SpecialAuthoritySlashes;
    } else if (remaining().starts_with('/')) {
      state_ = ParserState::PathOrAuthority;
      ++pointer_;
    } else {
      // Anything else after the scheme, as in "mailto:x", is an opaque path.
      url_.opaque_path.emplace();
      url_.path.clear();
      state_ = ParserState::OpaquePath;
    }
    return Step::Continue;
  }
  if (!has_override_) {
    buffer_.clear();
    state_ = ParserState::NoScheme;
    // No ':' ended the scheme, so the letters were part of a relative reference and parsing
    // restarts at byte 0 in the no-scheme state.
    pointer_ = -1;
    return Step::Continue;
  }
  return Step::Fail;
}

Parser::Step Parser::no_scheme() {
  int ch = c();
  // A base with an opaque path joins only with a fragment-only input: "#y" against "mailto:x"
  // gives "mailto:x#y"; any other input fails.
  if (base_ == nullptr || (base_->has_opaque_path() && ch != '#')) {
    return Step::Fail;
  }
  if (base_->has_opaque_path() && ch == '#') {
    set_scheme(base_->scheme);
    url_.path = base_->path;
    url_.opaque_path = base_->opaque_path;
    url_.query = base_->query;
    url_.fragment.emplace();
    state_ = ParserState::Fragment;
  } else if (base_->scheme != "file") {
    state_ = ParserState::Relative;
    --pointer_;
  } else {
    state_ = ParserState::File;
    --pointer_;
  }
  return Step::Continue;
}

Parser::Step Parser::special_relative_or_authority() {
  // "//" after a matching special scheme starts an authority; otherwise the same byte is re-read
  // as relative.
  if (c() == '/' && remaining().starts_with('/')) {
    state_ = ParserState::SpecialAuthorityIgnoreSlashes;
    ++pointer_;
  } else {
    state_ = ParserState::Relative;
    --pointer_;
  }
  return Step::Continue;
}

Parser::Step Parser::path_or_authority() {
  if (c() == '/') {
    state_ = ParserState::Authority;
  } else {
    state_ = ParserState::Path;
    --pointer_;
  }
  return Step::Continue;
}

Parser::Step Parser::relative() {
  // Only reachable without a base through a caller's state override.
  if (base_ == nullptr) {
    return Step::Fail;
  }
  set_scheme(base_->scheme);
  int ch = c();
  if (ch == '/' || (special() && ch == '\\')) {
    state_ = ParserState::RelativeSlash;
    return Step::Continue;
  }
  // Neither slash: the result starts as a copy of the base's authority, path and query.
  copy_authority_from_base();
  url_.path = base_->path;
  url_.query = base_->query;
  if (!enter_query_or_fragment(ch) && ch != kEof) {
    url_.query.reset();
    shorten_path(url_);
    state_ = ParserState::Path;
    --pointer_;
  }
  return Step::Continue;
}

Parser::Step Parser::relative_slash() {
  int ch = c();
  if (special() && (ch == '/' || ch == '\\')) {
    state_ = ParserState::SpecialAuthorityIgnoreSlashes;
  } else if (ch == '/') {
    state_ = ParserState::Authority;
  } else {
    if (base_ == nullptr) {
      return Step::Fail;
    }
    copy_authority_from_base();
    state_ = ParserState::Path;
    --pointer_;
  }
  return Step::Continue;
}

Parser::Step Parser::special_authority_slashes() {
  // Both branches go to the ignore-slashes state; only a proper "//" is skipped here, anything
  // else is re-read there.
  if (c() == '/' && remaining().starts_with('/')) {
    state_ = ParserState::SpecialAuthorityIgnoreSlashes;
    ++pointer_;
  } else {
    state_ = ParserState::SpecialAuthorityIgnoreSlashes;
    --pointer_;
  }
  return Step::Continue;
}

Parser::Step Parser::special_authority_ignore_slashes() {
  int ch = c();
  if (ch != '/' && ch != '\\') {
    state_ = ParserState::Authority;
    --pointer_;
  }
  return Step::Continue;
}

Parser::Step Parser::authority() {
  int ch = c();
  if (ch == '@') {
    if (at_sign_seen_) {
      // A second '@' means the earlier one was part of the credentials: for "a:b@c@h" the first
      // '@' gives username a and password b, and the second appends "%40c" to the password.
      buffer_.insert(0, "%40");
    }
    at_sign_seen_ = true;
    for (char b : buffer_) {
      if (b == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      std::string& target = password_token_seen_ ? url_.password : url_.username;
      percent_encode_byte(target, static_cast<unsigned char>(b), EncodeSet::Userinfo);
    }
    buffer_.clear();
  } else if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
    if (at_sign_seen_ && buffer_.empty()) {
      return Step::Fail;
    }
    // Rewinds to the first byte after the last '@', or of the authority, so the host state
    // re-reads the buffered bytes: with "h.x" buffered before '/', the pointer goes back 4 and
    // run() brings it to 'h'.
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = ParserState::Host;
  } else {
    copy_until(buffer_, "@/?#\\");
  }
  return Step::Continue;
}

Parser::Step Parser::host() {
  int ch = c();
  // With an override on a file URL the host goes through the file host rules instead.
  if (has_override_ && url_.scheme == "file") {
    --pointer_;
    state_ = ParserState::FileHost;
  } else if (ch == ':' && !inside_brackets_) {
    if (buffer_.empty()) {
      return Step::Fail;
    }
    // Setting the hostname must not carry a port, so a ':' outside brackets fails there.
    if (has_override_ && override_ == ParserState::Hostname) {
      return Step::Fail;
    }
    // parse_host gets true for non-special URLs; the host is replaced only when it parses.
    std::optional<std::string> parsed = parse_host(buffer_, !special());
    if (!parsed) {
      return Step::Fail;
    }
    url_.host = std::move(*parsed);
    buffer_.clear();
    state_ = ParserState::Port;
  } else if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
    --pointer_;
    if (special() && buffer_.empty()) {
      return Step::Fail;
    }
    // With an override, an empty host can't replace one that has credentials or a port.
    if (has_override_ && buffer_.empty() && (url_.includes_credentials() || url_.port)) {
      return Step::Fail;
    }
    std::optional<std::string> parsed = parse_host(buffer_, !special());
    if (!parsed) {
      return Step::Fail;
    }
    url_.host = std::move(*parsed);
    buffer_.clear();
    state_ = ParserState::PathStart;
    if (has_override_) {
      return Step::Done;
    }
  } else {
    // Brackets are tracked byte by byte; copy_until stops at each '[' and ']' so this branch sees
    // them.
    if (ch == '[') {
      inside_brackets_ = true;
    }
    if (ch == ']') {
      inside_brackets_ = false;
    }
    copy_until(buffer_, ":/?#\\[]");
  }
  return Step::Continue;
}

Parser::Step Parser::port() {
  int ch = c();
  if (ch != kEof && is_ascii_digit(static_cast<unsigned char>(ch))) {
    // Anything above 65535 fails, so the value may stop growing there.
    port_value_ =
        std::min<std::uint32_t>(port_value_ * 10 + static_cast<std::uint32_t>(ch - '0'), 65536);
    port_digits_seen_ = true;
    return Step::Continue;
  }
  // With an override any non-digit ends the port, so "8080abc" sets 8080.
  if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\') ||
      has_override_) {
    if (port_digits_seen_) {
      if (port_value_ > 65535) {
        return Step::Fail;
      }
      auto port_number = static_cast<std::uint16_t>(port_value_);
      if (default_port(url_.scheme) == port_number) {
        url_.port.reset();
      } else {
        url_.port = port_number;
      }
      port_value_ = 0;
      port_digits_seen_ = false;
      if (has_override_) {
        return Step::Done;
      }
    }
    if (has_override_) {
      // An override without any digits fails and leaves the port as it was.
      return Step::Fail;
    }
    state_ = ParserState::PathStart;
    --pointer_;
    return Step::Continue;
  }
  return Step::Fail;
}

Parser::Step Parser::file() {
  // Every file URL starts with an empty host, which a base or the file host state may replace.
  set_scheme("file");
  url_.host.emplace();
  int ch = c();
  if (ch == '/' || ch == '\\') {
    state_ = ParserState::FileSlash;
  } else if (base_ != nullptr && base_->scheme == "file") {
    url_.host = base_->host;
    url_.path = base_->path;
    url_.query = base_->query;
    if (!enter_query_or_fragment(ch) && ch != kEof) {
      url_.query.reset();
      // A relative input starting with a drive letter replaces the whole base path instead of only
      // its last segment.
      if (!detail::starts_with_windows_drive_letter(rest_from_pointer())) {
        shorten_path(url_);
      } else {
        url_.path.clear();
      }
      state_ = ParserState::Path;
      --pointer_;
    }
  } else {
    state_ = ParserState::Path;
    --pointer_;
  }
  return Step::Continue;
}

Parser::Step Parser::file_slash() {
  int ch = c();
  if (ch == '/' || ch == '\\') {
    state_ = ParserState::FileHost;
    return Step::Continue;
  }
  if (base_ != nullptr && base_->scheme == "file") {
    url_.host = base_->host;
    if (!detail::starts_with_windows_drive_letter(rest_from_pointer()) && !base_->path.empty() &&
        detail::is_windows_drive_letter(base_->path[0], true)) {
      url_.path.push_back(base_->path[0]);
    }
  }
  state_ = ParserState::Path;
  --pointer_;
  return Step::Continue;
}

Parser::Step Parser::file_host() {
  int ch = c();
  if (ch == kEof || ch == '/' || ch == '\\' || ch == '?' || ch == '#') {
    --pointer_;
    if (!has_override_ && detail::is_windows_drive_letter(buffer_)) {
      state_ = ParserState::Path;
    } else if (buffer_.empty()) {
      url_.host.emplace();
      if (has_override_) {
        return Step::Done;
      }
      state_ = ParserState::PathStart;
    } else {
      std::optional<std::string> parsed = parse_host(buffer_, !special());
      if (!parsed) {
        return Step::Fail;
      }
      if (*parsed == "localhost") {
        parsed->clear();
      }
      url_.host = std::move(*parsed);
      if (has_override_) {
        return Step::Done;
      }
      buffer_.clear();
      state_ = ParserState::PathStart;
    }
  } else {
    copy_until(buffer_, "/\\?#");
  }
  return Step::Continue;
}

Parser::Step Parser::path_start() {
  int ch = c();
  // Special URLs always enter the path state; one leading slash or backslash is consumed here.
  if (special()) {
    state_ = ParserState::Path;
    if (ch != '/' && ch != '\\') {
      --pointer_;
    }
  } else if (!has_override_ && enter_query_or_fragment(ch)) {
    // nothing more: the query or fragment state takes over
  } else if (ch != kEof) {
    state_ = ParserState::Path;
    if (ch != '/') {
      --pointer_;
    }
  } else if (has_override_ && !url_.host) {
    url_.path.emplace_back();
  }
  return Step::Continue;
}

Parser::Step Parser::path() {
  int ch = c();
  // With an override '?' and '#' belong to the path and are percent-encoded below.
  if (ch == kEof || is_slash(ch) || (!has_override_ && (ch == '?' || ch == '#'))) {
    const bool ends_with_slash = is_slash(ch);
    if (is_double_dot_segment(buffer_)) {
      // ".." drops the last segment and, when it ends the input, also adds an empty one, so
      // "/a/b/.." gives "/a/" and "/a/b/../c" gives "/a/c".
      shorten_path(url_);
      if (!ends_with_slash) {
        url_.path.emplace_back();
      }
    } else if (is_single_dot_segment(buffer_)) {
      // "." adds nothing unless it ends the path, where it leaves an empty last segment: "/a/."
      // gives "/a/".
      if (!ends_with_slash) {
        url_.path.emplace_back();
      }
    } else {
      // Only the first segment of a file path is normalized: "c|" becomes "c:".
      if (url_.scheme == "file" && url_.path.empty() && detail::is_windows_drive_letter(buffer_)) {
        buffer_[1] = ':';
      }
      url_.path.push_back(buffer_);
    }
    buffer_.clear();
    // Changes state only for '?' or '#'; after a slash or at the end the path state goes on.
    enter_query_or_fragment(ch);
  } else if (!copy_plain_run(buffer_, EncodeSet::Path,
                             [](unsigned char b) { return b == '/' || b == '\\'; })) {
    percent_encode_byte(buffer_, static_cast<unsigned char>(ch), EncodeSet::Path);
  }
  return Step::Continue;
}

Parser::Step Parser::opaque_path() {
  int ch = c();
  std::string& path = *url_.opaque_path;
  if (enter_query_or_fragment(ch)) {
    return Step::Continue;
  }
  if (ch == ' ') {
    std::string_view rest = remaining();
    // A space right before '?' or '#' is written as %20, so the opaque path does not end in a bare
    // space when a query or fragment follows.
    path += (rest.starts_with('?') || rest.starts_with('#')) ? "%20" : " ";
  } else if (ch != kEof && !copy_plain_run(path, EncodeSet::C0Control, [](unsigned char b) {
               return b == '?' || b == '#' || b == ' ';
             })) {
    percent_encode_byte(path, static_cast<unsigned char>(ch), EncodeSet::C0Control);
  }
  return Step::Continue;
}

Parser::Step Parser::query() {
  int ch = c();
  // With an override '#' is part of the query and gets percent-encoded; at the end the query stays
  // as built.
  if ((!has_override_ && ch == '#') || ch == kEof) {
    if (ch == '#') {
      url_.fragment.emplace();
      state_ = ParserState::Fragment;
    }
    return Step::Continue;
  }
  // UTF-8 encoding is stateless, so each byte can be encoded as it comes.
  if (!url_.query) {
    url_.query.emplace();
  }
  // Special URLs also encode the apostrophe in queries.
  const EncodeSet set = special() ? EncodeSet::SpecialQuery : EncodeSet::Query;
  if (!copy_plain_run(*url_.query, set, kNoStop)) {
    percent_encode_byte(*url_.query, static_cast<unsigned char>(ch), set);
  }
  return Step::Continue;
}

Parser::Step Parser::fragment() {
  int ch = c();
  if (ch != kEof) {
    if (!url_.fragment) {
      url_.fragment.emplace();
    }
    // '#' is not in the Fragment set, so a later '#' stays literal in the fragment.
    if (!copy_plain_run(*url_.fragment, EncodeSet::Fragment, kNoStop)) {
      percent_encode_byte(*url_.fragment, static_cast<unsigned char>(ch), EncodeSet::Fragment);
    }
  }
  return Step::Continue;
}

}  // namespace

bool basic_parse(std::string_view input, const Url* base, Url& url,
                 std::optional<ParserState> state_override) {
  if (!state_override) {
    // A fresh parse starts from an empty record; with an override the existing record is edited in
    // place.
    url = Url{};
  }
  // The opaque path state writes through *url_.opaque_path, so it must exist before that state
  // runs.
  if (state_override == ParserState::OpaquePath && !url.opaque_path) {
    url.opaque_path.emplace();
  }
  PreparedInput prepared(input, !state_override.has_value());
  // prepared lives until run() returns, which the parser's view of it needs.
  return Parser(prepared.view(), base, url, state_override).run();
}

std::optional<Url> parse(std::string_view input, const Url* base) {
  Url url;
  if (!basic_parse(input, base, url, std::nullopt)) {
    return std::nullopt;
  }
  return url;
}

std::string serialize_path(const Url& url) {
  if (url.opaque_path) {
    return *url.opaque_path;
  }
  // Exact size: one '/' plus the bytes of each segment.
  std::size_t size = 0;
  for (const std::string& segment : url.path) {
    size += segment.size() + 1;
  }
  std::string out;
  out.reserve(size);
  for (const std::string& segment : url.path) {
    out.push_back('/');
    out += segment;
  }
  return out;
}

}  // namespace corvane::url
