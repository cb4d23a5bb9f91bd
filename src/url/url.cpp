// Temporary placeholder so callers can link while the parser is written.
#include "url/percent_encoding.h"
#include "url/url.h"
#include "url/url_parser.h"

namespace corvane::url {

bool Url::is_special() const { return is_special_scheme(scheme); }
bool Url::cannot_have_username_password_port() const {
  return !host.has_value() || host->empty() || scheme == "file";
}
std::string Url::serialize(bool) const { return {}; }
std::string Url::origin() const { return "null"; }
std::string Url::protocol() const { return scheme + ":"; }
std::string Url::host_with_port() const { return {}; }
std::string Url::hostname() const { return host.value_or(""); }
std::string Url::port_text() const { return port ? std::to_string(*port) : std::string(); }
std::string Url::pathname() const { return serialize_path(*this); }
std::string Url::search() const { return query && !query->empty() ? "?" + *query : ""; }
std::string Url::hash() const { return fragment && !fragment->empty() ? "#" + *fragment : ""; }

std::optional<Url> parse(std::string_view, const Url*) { return std::nullopt; }
bool set_href(Url&, std::string_view) { return false; }
void set_protocol(Url&, std::string_view) {}
void set_username(Url&, std::string_view) {}
void set_password(Url&, std::string_view) {}
void set_host(Url&, std::string_view) {}
void set_hostname(Url&, std::string_view) {}
void set_port(Url&, std::string_view) {}
void set_pathname(Url&, std::string_view) {}
void set_search(Url&, std::string_view) {}
void set_hash(Url&, std::string_view) {}
std::optional<std::uint16_t> default_port(std::string_view) { return std::nullopt; }
bool is_special_scheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}
bool basic_parse(std::string_view, const Url*, Url&, std::optional<ParserState>) { return false; }
std::optional<std::string> parse_host(std::string_view, bool) { return std::nullopt; }
std::string serialize_path(const Url& url) {
  if (url.opaque_path) return *url.opaque_path;
  std::string out;
  for (const auto& s : url.path) out += "/" + s;
  return out;
}
bool in_encode_set(unsigned char, EncodeSet) { return false; }
void percent_encode_append(std::string& out, std::string_view in, EncodeSet) { out.append(in); }
std::string percent_encode(std::string_view in, EncodeSet) { return std::string(in); }
std::string percent_decode(std::string_view in) { return std::string(in); }

}  // namespace corvane::url
