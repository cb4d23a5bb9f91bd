/*
 * Serves requests to the local scheme from the asset table. The host must be the local one, the
 * path is answered by settings::answer_local_request, and the answer goes back as a 200 response
 * with its content type. register_local_scheme installs the handler with the table as its data and
 * marks the scheme secure on the same context.
 */
#include "platform/local_scheme.h"

#include <gio/gio.h>

#include <optional>
#include <string>

#include "settings/local_page.h"
#include "platform/gobject_ptr.h"

namespace corvane::platform {
namespace {

// Every failure is reported as not-found, whatever its cause.
void fail_request(WebKitURISchemeRequest* request, const char* message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
}

void on_local_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const settings::AssetTable*>(data);
  // One origin only: another host under the scheme names nothing of ours.
  g_autoptr(GUri) uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  // A URI that fails to parse, or has no host, fails like a foreign host. The host comparison
  // ignores ASCII case.
  const char* host = uri != nullptr ? g_uri_get_host(uri) : nullptr;
  if (host == nullptr || g_ascii_strcasecmp(host, kLocalHost) != 0) {
    fail_request(request, "no such local origin");
    return;
  }
  // The path as the engine normalised it, still percent-encoded.
  const char* path = g_uri_get_path(uri);
  // A missing path is asked for as the empty string.
  std::optional<settings::LocalResponse> answer = settings::answer_local_request(path != nullptr ? path : "", *assets);
  if (!answer) {
    fail_request(request, "built-in page not available");
    return;
  }
  // The body moves to the heap so the GBytes can use its buffer without a copy. The free function
  // deletes the string when the last reference to the bytes goes, which can be after this handler
  // returns.
  auto* body = new std::string(std::move(answer->body));
  g_autoptr(GBytes) bytes =
      g_bytes_new_with_free_func(body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes))));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer->content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_local_scheme(WebKitWebContext* context, const settings::AssetTable& assets) {
  webkit_web_context_register_uri_scheme(context, kLocalScheme, on_local_request,
                                         const_cast<settings::AssetTable*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kLocalScheme);
}

}  // namespace corvane::platform
