#include "platform/bridge_transport.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "bridge/page_scripts.h"
#include "bridge/payload.h"
#include "bridge/transport.h"
#include "platform/gobject_ptr.h"

namespace corvane::platform {
namespace {

constexpr const char* kTransportData = "corvane-bridge-transport";
constexpr const char* kLabelsData = "corvane-bridge-labels";
// The first buffer for a body of unknown length; it doubles as the body grows.
constexpr gsize kFirstChunk = gsize{64} << 10;

using Transport = BridgeServices;

struct ViewLabels {
  std::string window;
  std::string webview;
};

// Finishes `request` with a JSON body. Main thread.
void finish(WebKitURISchemeRequest* request, int status, const std::string& origin,
            const std::string& json) {
  GBytes* bytes = g_bytes_new(json.data(), json.size());
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);  // the stream holds its own reference
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(json.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), "application/json");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!origin.empty()) {
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes `headers`
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void refuse(WebKitURISchemeRequest* request, int status, const std::string& origin,
            std::string_view message) {
  finish(request, status, origin, bridge::json_string(message));
}

// Closes the body of a request that is answered without it, so the engine
// stops delivering it. Nothing of it is read.
void drop_body(WebKitURISchemeRequest* request) {
  // The close holds its own reference to the stream while it runs.
  auto body = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  if (body) g_input_stream_close_async(body.get(), G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
}

// Answers a request at once, without reading its body.
void refuse_unread(WebKitURISchemeRequest* request, int status, const std::string& origin,
                   std::string_view message) {
  drop_body(request);
  refuse(request, status, origin, message);
}

using RequestPtr = GObjectPtr<WebKitURISchemeRequest>;

// Releases `request` on the main loop, from any thread (WebKit objects are
// released on the main thread only).
void release_on_main_loop(RequestPtr request) {
  g_main_context_invoke(
      nullptr,
      [](gpointer owned) {
        delete static_cast<RequestPtr*>(owned);
        return G_SOURCE_REMOVE;
      },
      new RequestPtr(std::move(request)));
}

// A request waiting for its reply; its reference goes to the main loop with
// the reply, or on its own when the reply never comes.
struct PendingRequest {
  RequestPtr request;
  std::string origin;

  PendingRequest(WebKitURISchemeRequest* r, std::string o)
      : request(RequestPtr::retain(r)), origin(std::move(o)) {}
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;
  ~PendingRequest() {
    if (request) release_on_main_loop(std::move(request));
  }
};

struct Delivery {
  RequestPtr request;
  std::string origin;
  bridge::Reply reply;
};

// The reply handle of one request: finishes it on the main loop, from
// whichever thread answers (at once when that is the main thread).
bridge::ReplyHandle reply_handle(WebKitURISchemeRequest* request, const std::string& origin) {
  auto pending = std::make_shared<PendingRequest>(request, origin);
  return bridge::ReplyHandle([pending](bridge::Reply reply) {
    auto* delivery = new Delivery{std::move(pending->request), pending->origin, std::move(reply)};
    g_main_context_invoke(
        nullptr,
        [](gpointer data) {
          std::unique_ptr<Delivery> d(static_cast<Delivery*>(data));
          finish(d->request.get(), d->reply.ok ? bridge::kStatusOk : bridge::kStatusRejected,
                 d->origin, d->reply.json);
          return G_SOURCE_REMOVE;
        },
        delivery);
  });
}

// An authorized call whose body is being read, in chunks straight into one
// growing buffer. The buffer never grows past the body bound (plus the
// parser's padding), and with an announced length it is allocated once.
struct BodyRead {
  RequestPtr request;
  GObjectPtr<GInputStream> body;
  Transport transport;
  std::string command;
  std::string origin;
  std::string content_type;
  ViewLabels labels;
  bridge::Authorization authorization;
  std::optional<gsize> announced;

  std::unique_ptr<char, decltype(&g_free)> buffer{nullptr, &g_free};
  gsize size = 0;
  gsize capacity = 0;  // usable bytes; kPadding more are allocated

  void refuse(int status, std::string_view message) {
    if (body) g_input_stream_close_async(body.get(), G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
    platform::refuse(request.get(), status, origin, message);
  }
};

void dispatch(BodyRead& read) {
  const gsize allocated = read.capacity + bridge::ByteBuffer::kPadding;
  auto payload = bridge::Payload::from_body(
      read.content_type,
      bridge::ByteBuffer::adopt(read.buffer.release(), read.size, allocated, g_free));
  if (!payload) {
    return read.refuse(bridge::kStatusRejected,
                       "invalid args payload for command " + read.command + ": " + payload.error());
  }
  bridge::PageCommandCall call{read.command,
                               std::move(payload).value(),
                               read.labels.window,
                               read.labels.webview,
                               std::move(read.authorization.origin),
                               std::move(read.authorization.grants),
                               reply_handle(read.request.get(), read.origin)};
  read.transport.bridge->dispatch(std::move(call));
}

// Makes room for `wanted` usable bytes (the padding comes on top); false
// when the memory is not there.
bool reserve(BodyRead& read, gsize wanted) {
  void* grown = g_try_realloc(read.buffer.get(), wanted + bridge::ByteBuffer::kPadding);
  if (grown == nullptr) return false;
  (void)read.buffer.release();
  read.buffer.reset(static_cast<char*>(grown));
  read.capacity = wanted;
  return true;
}

void read_next(std::unique_ptr<BodyRead> read);

void on_chunk(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
  GError* error = nullptr;
  gsize got = 0;
  if (!g_input_stream_read_all_finish(G_INPUT_STREAM(source), result, &got, &error)) {
    read->refuse(bridge::kStatusRejected,
                 std::string("could not read the call's body: ") + error->message);
    g_error_free(error);
    return;
  }
  read->size += got;
  // A full buffer may have more behind it; anything less is the whole body.
  if (read->size == read->capacity) return read_next(std::move(read));
  if (read->announced && read->size != *read->announced) {
    return read->refuse(bridge::kStatusRejected,
                        "the body of the call " + read->command + " is not as long as announced");
  }
  std::memset(read->buffer.get() + read->size, 0, read->capacity - read->size +
                                                      bridge::ByteBuffer::kPadding);
  try {
    dispatch(*read);
  } catch (const std::bad_alloc&) {
    read->refuse(bridge::kStatusRejected, "not enough memory for the call " + read->command);
  }
}

// Fills the rest of the buffer asynchronously, in one operation (a blocking
// read on the main thread would stall the transfer, and reading in small
// steps through the main loop is slow). A full buffer grows first, unless the
// body is already longer than announced or than the bound.
void read_next(std::unique_ptr<BodyRead> read) {
  if (read->size == read->capacity) {
    if (read->announced) {
      // One byte more than announced was made room for, so a longer body shows here.
      return read->refuse(bridge::kStatusRejected, "the body of the call " + read->command +
                                                       " is longer than announced");
    }
    if (read->size > bridge::kLargestBody) {
      return read->refuse(bridge::kStatusTooLarge, bridge::body_too_large_message(read->command));
    }
    const gsize wanted = std::min<gsize>(std::max(kFirstChunk, read->capacity * 2),
                                         gsize{bridge::kLargestBody} + 1);
    if (!reserve(*read, wanted)) {
      return read->refuse(bridge::kStatusRejected,
                          "not enough memory for the call " + read->command);
    }
  }
  GInputStream* body = read->body.get();
  char* into = read->buffer.get() + read->size;
  const gsize room = read->capacity - read->size;
  g_input_stream_read_all_async(body, into, room, G_PRIORITY_DEFAULT, nullptr, on_chunk,
                                read.release());
}

// The body's length when known in advance: Content-Length when the engine
// passes it on, else the page-script API's announcement; nothing when unknown
// or unreadable.
std::optional<std::uint64_t> announced_length(SoupMessageHeaders* headers) {
  if (headers == nullptr) return std::nullopt;
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    return static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
  }
  const char* announced =
      soup_message_headers_get_one(headers, std::string(bridge::kBodyLengthHeader).c_str());
  guint64 length = 0;
  if (announced == nullptr ||
      !g_ascii_string_to_unsigned(announced, 10, 0, G_MAXUINT64, &length, nullptr)) {
    return std::nullopt;
  }
  return length;
}

// Starts reading the body of an authorized call within the bound. Takes `read`.
void read_body(std::optional<std::uint64_t> announced, std::unique_ptr<BodyRead> read) {
  read->body = GObjectPtr<GInputStream>::adopt(
      webkit_uri_scheme_request_get_http_body(read->request.get()));
  if (!read->body) read->body = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new());
  if (announced) {
    // One allocation for the whole body, and room for one byte more to tell
    // a body longer than announced.
    read->announced = static_cast<gsize>(*announced);
    if (!reserve(*read, *read->announced + 1)) {
      return read->refuse(bridge::kStatusRejected,
                          "not enough memory for the call " + read->command);
    }
  }
  read_next(std::move(read));
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* transport = static_cast<const Transport*>(data);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const auto header = [headers](const char* name) -> const char* {
    return headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
  };

  const char* path = webkit_uri_scheme_request_get_path(request);
  const std::string command = bridge::command_name(path != nullptr ? path : "");

  // The engine sets Origin per frame and pages cannot forge it. Without it
  // (a no-cors load) or with "null" (a sandboxed frame) nothing else happens.
  const char* origin_header = header("Origin");
  if (origin_header == nullptr || std::strcmp(origin_header, "null") == 0) {
    return refuse_unread(request, bridge::kStatusForbidden, origin_header ? origin_header : "",
                  bridge::not_allowed_message(command));
  }
  const std::string origin = origin_header;
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") != 0) {
    return refuse_unread(request, bridge::kStatusBadMethod, origin, "bridge calls are POST requests");
  }
  const char* key = header(std::string(bridge::kKeyHeader).c_str());
  if (key == nullptr || !transport->key->matches(key)) {
    std::fprintf(stderr, "corvane: discarded a bridge call from %s without this start's key\n",
                 origin.c_str());
    return refuse_unread(request, bridge::kStatusUnauthorized, origin, bridge::kMissingKeyMessage);
  }

  // A frame with a document a page made has no grants of its own; the
  // Origin the engine reports for it is its creator's.
  const char* document_scheme = header(std::string(bridge::kDocumentSchemeHeader).c_str());
  if (document_scheme != nullptr && bridge::is_made_by_a_page(document_scheme)) {
    return refuse_unread(request, bridge::kStatusRejected, origin,
                         bridge::not_allowed_message(command));
  }

  ViewLabels labels;
  if (WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request)) {
    if (const auto* known =
            static_cast<const ViewLabels*>(g_object_get_data(G_OBJECT(view), kLabelsData))) {
      labels = *known;
    }
  }
  // The permission check needs nothing from the body: a refused call's body
  // is never read.
  auto authorization =
      transport->bridge->authorize(command, labels.window, labels.webview, origin);
  if (!authorization) {
    return refuse_unread(request, bridge::kStatusRejected, origin, authorization.error());
  }
  const std::optional<std::uint64_t> announced = announced_length(headers);
  if (announced && *announced > bridge::kLargestBody) {
    return refuse_unread(request, bridge::kStatusTooLarge, origin,
                         bridge::body_too_large_message(command));
  }
  if (header(std::string(bridge::kClearanceHeader).c_str()) != nullptr) {
    // Cleared: the body comes with the real call, which is checked again.
    drop_body(request);
    return finish(request, bridge::kStatusOk, origin, "null");
  }
  const char* content_type = header("Content-Type");
  read_body(announced, std::unique_ptr<BodyRead>(new BodyRead{
                         RequestPtr::retain(request),
                         {},
                         *transport,
                         command,
                         origin,
                         content_type != nullptr ? content_type : "",
                         std::move(labels),
                         std::move(authorization).value(),
                         std::nullopt}));
}

void register_scheme(WebKitWebContext* context, const BridgeServices& services) {
  if (g_object_get_data(G_OBJECT(context), kTransportData) != nullptr) {
    return;
  }
  auto* transport = new Transport(services);
  g_object_set_data_full(G_OBJECT(context), kTransportData, transport,
                         [](gpointer t) { delete static_cast<Transport*>(t); });
  const std::string scheme(bridge::kTransportScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, transport, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure: callable from https pages without mixed-content blocking.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace

Result<void> install_bridge(const WebViewSetup& setup, const BridgeServices& services,
                            std::string window_label, std::string webview_label) {
  if (!services.bridge || !services.key) {
    return fail("the bridge is missing");
  }
  if (setup.context == nullptr || setup.content_manager == nullptr || setup.web_view == nullptr) {
    return fail("the bridge needs a web view with its context and content manager");
  }
  register_scheme(setup.context, services);
  g_object_set_data_full(G_OBJECT(setup.web_view), kLabelsData,
                         new ViewLabels{std::move(window_label), std::move(webview_label)},
                         [](gpointer labels) { delete static_cast<ViewLabels*>(labels); });
  for (const std::string& source : bridge::page_scripts(*services.key)) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(setup.content_manager, script);
    webkit_user_script_unref(script);  // a boxed type, not a GObject
  }
  return {};
}

}  // namespace corvane::platform
