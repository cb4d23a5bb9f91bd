#pragma once

// How page command calls travel between the page-script API and the shell:
// `fetch` POST to kTransportBase + the percent-encoded command name, the
// per-start key in kKeyHeader, the payload as the body (payload.h), the reply
// as JSON with a status telling success from failure.

#include <cstdint>
#include <string>
#include <string_view>

#include "url/percent_encoding.h"

namespace corvane::bridge {

inline constexpr std::string_view kTransportScheme = "corvane-ipc";
inline constexpr std::string_view kTransportBase = "corvane-ipc://localhost/";
inline constexpr std::string_view kKeyHeader = "Corvane-Bridge-Key";
// The body's length in bytes, as a hint for the first allocation (pages
// cannot set Content-Length, and the engine does not pass it on).
inline constexpr std::string_view kBodyLengthHeader = "Corvane-Body-Length";

// The engine hands the shell a request's whole body before the shell sees the
// request, so a large body would sit in the shell's memory even when the call
// is refused. The page-script API therefore first asks for clearance for a
// body of kClearanceFrom bytes or more: the same request with kClearanceHeader
// set and no body, which passes every check the real call will (origin, key,
// permission, body bound) and is answered with null instead of being run.
// Only once cleared does the API send the body; the real call is checked
// again in full.
inline constexpr std::string_view kClearanceHeader = "Corvane-Clearance";
inline constexpr std::uint64_t kClearanceFrom = std::uint64_t{1} << 20;

// The largest body a call may carry: 2 GiB, room for any real download. A
// call announcing more is refused before a byte of its body is read; a body
// of unknown length is refused, and what was read of it freed, the moment it
// grows past this. Nothing is ever allocated beyond it.
inline constexpr std::uint64_t kLargestBody = std::uint64_t{2} << 30;

// The scheme of the calling frame's own document, without its ':', as the
// page-script API read it before the page's scripts ran. The engine reports
// the origin of the frame's creator for documents a page makes itself (a
// blob: or data: address, about:srcdoc, about:blank), so the Origin alone
// would hand such a frame its creator's grants.
inline constexpr std::string_view kDocumentSchemeHeader = "Corvane-Document-Scheme";

// Whether a document of `scheme` is one a page made rather than one loaded
// from an address of its own: a call from it is refused whatever its Origin.
inline bool is_made_by_a_page(std::string_view scheme) {
  return scheme == "about" || scheme == "blob" || scheme == "data";
}

// The command name of a call to the bridge address with path `path` ("/"
// and the percent-encoded name). Every "%XY" becomes its byte, whatever byte
// that is: a name that cannot stand in the permission data (one holding a
// NUL, say) is still a name, and meets the refusal any unknown name meets.
inline std::string command_name(std::string_view path) {
  if (path.starts_with('/')) path.remove_prefix(1);
  return url::percent_decode(path);
}

inline constexpr int kStatusOk = 200;           // the reply's JSON value
inline constexpr int kStatusRejected = 400;     // the call's error value, a JSON string
inline constexpr int kStatusForbidden = 403;    // refused before any check: no or "null" origin
inline constexpr int kStatusUnauthorized = 401; // refused: not this start's key
inline constexpr int kStatusBadMethod = 405;    // refused: not a POST
inline constexpr int kStatusTooLarge = 413;     // refused: the body exceeds kLargestBody

// Message for a call without this start's key.
inline constexpr std::string_view kMissingKeyMessage = "Bridge call without this start's key";

// Message for a call whose body exceeds kLargestBody.
inline std::string body_too_large_message(std::string_view command) {
  return "the body of the call " + std::string(command) + " is larger than the limit of " +
         std::to_string(kLargestBody) + " bytes";
}

}  // namespace corvane::bridge
