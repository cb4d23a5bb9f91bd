#include "platform/bridge_transport.h"

#include <libsoup/soup.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "bridge/page_scripts.h"
#include "bridge/payload.h"
#include "bridge/transport.h"

namespace corvane::platform {
namespace {

constexpr const char* kTransportData = "corvane-bridge-transport";
constexpr const char* kLabelsData = "corvane-bridge-labels";
// Bodies announced larger than this are not pre-allocated; they still arrive.
constexpr goffset kLargestPreallocation = goffset{1} << 30;

using Transport = BridgeServices;

struct ViewLabels {
  std::string window;
  std::string webview;
};

// Finishes `request` with a JSON body. Main thread.
void finish(WebKitURISchemeRequest* request, int status, const std::string& origin,
            const std::string& json) {
  GBytes* bytes = g_bytes_new(json.data(), json.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(json.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, "application/json");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!origin.empty()) {
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes `headers`
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void refuse(WebKitURISchemeRequest* request, int status, const std::string& origin,
            std::string_view message) {
  finish(request, status, origin, bridge::json_string(message));
}

// A request waiting for its reply. Holds one reference to the request, which
// is handed to the main loop with the reply (WebKit objects are released on
// the main thread only).
struct PendingRequest {
  WebKitURISchemeRequest* request;
  std::string origin;

  PendingRequest(WebKitURISchemeRequest* r, std::string o)
      : request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(r))), origin(std::move(o)) {}
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;
  ~PendingRequest() {
    if (request != nullptr) {
      g_main_context_invoke(
          nullptr,
          [](gpointer r) {
            g_object_unref(r);
            return G_SOURCE_REMOVE;
          },
          request);
    }
  }
};

struct Delivery {
  WebKitURISchemeRequest* request;  // owned reference
  std::string origin;
  bridge::Reply reply;
};

// The reply handle of one request: finishes it on the main loop, from
// whichever thread answers (at once when that is the main thread).
bridge::ReplyHandle reply_handle(WebKitURISchemeRequest* request, const std::string& origin) {
  auto pending = std::make_shared<PendingRequest>(request, origin);
  return bridge::ReplyHandle([pending](bridge::Reply reply) {
    auto* delivery =
        new Delivery{std::exchange(pending->request, nullptr), pending->origin, std::move(reply)};
    g_main_context_invoke(
        nullptr,
        [](gpointer data) {
          std::unique_ptr<Delivery> d(static_cast<Delivery*>(data));
          finish(d->request, d->reply.ok ? bridge::kStatusOk : bridge::kStatusRejected, d->origin,
                 d->reply.json);
          g_object_unref(d->request);
          return G_SOURCE_REMOVE;
        },
        delivery);
  });
}

// A call whose body is being read.
struct BodyRead {
  WebKitURISchemeRequest* request;  // owned reference
  Transport transport;
  std::string command;
  std::string origin;
  std::string content_type;
  ViewLabels labels;
};

void dispatch(BodyRead& read, bridge::ByteBuffer body) {
  auto payload = bridge::Payload::from_body(read.content_type, std::move(body));
  if (!payload) {
    return refuse(read.request, bridge::kStatusRejected, read.origin,
                  "invalid args payload for command " + read.command + ": " + payload.error());
  }
  bridge::PageCommandCall call{read.command,
                               std::move(payload).value(),
                               read.labels.window,
                               read.labels.webview,
                               bridge::Origin{bridge::Origin::Kind::remote, read.origin},
                               {},
                               reply_handle(read.request, read.origin)};
  read.transport.bridge->receive(std::move(call));
}

// Hands a read body to the bridge; takes `bytes` (g_malloc'd, `capacity` long).
void deliver_body(BodyRead& read, void* bytes, gsize size, gsize capacity) {
  if (bytes != nullptr && capacity - size < bridge::ByteBuffer::kPadding) {
    // The JSON parser reads a little past the end; make room in place if it can.
    if (void* grown = g_try_realloc(bytes, size + bridge::ByteBuffer::kPadding)) {
      bytes = grown;
      capacity = size + bridge::ByteBuffer::kPadding;
    }
  }
  try {
    dispatch(read, bridge::ByteBuffer::adopt(bytes, size, capacity, g_free));
  } catch (const std::bad_alloc&) {
    refuse(read.request, bridge::kStatusRejected, read.origin,
           "not enough memory for the call " + read.command);
  }
}

void refuse_unread(BodyRead& read, const GError* error) {
  refuse(read.request, bridge::kStatusRejected, read.origin,
         std::string("could not read the call's body: ") + error->message);
}

// A body of announced length, read straight into one buffer of that size.
struct AnnouncedRead {
  std::unique_ptr<BodyRead> read;
  GInputStream* body;  // owned reference
  void* buffer;        // g_malloc'd: length + 1 + padding
  gsize length;
};

void on_announced_body(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<AnnouncedRead> announced(static_cast<AnnouncedRead*>(data));
  BodyRead& read = *announced->read;
  gsize got = 0;
  GError* error = nullptr;
  if (!g_input_stream_read_all_finish(announced->body, result, &got, &error)) {
    refuse_unread(read, error);
    g_error_free(error);
    g_free(announced->buffer);
  } else if (got != announced->length) {
    // One byte more than announced was asked for, so a longer body shows too.
    refuse(read.request, bridge::kStatusRejected, read.origin,
           "the body of the call " + read.command + " is not as long as announced");
    g_free(announced->buffer);
  } else {
    deliver_body(read, announced->buffer, got,
                 announced->length + 1 + bridge::ByteBuffer::kPadding);
  }
  g_object_unref(announced->body);
  g_object_unref(read.request);
}

// A body of unknown length, gathered in a growing memory stream.
void on_spliced_body(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
  GOutputStream* memory = G_OUTPUT_STREAM(source);
  GError* error = nullptr;
  if (g_output_stream_splice_finish(memory, result, &error) < 0) {
    refuse_unread(*read, error);
    g_error_free(error);
  } else {
    auto* stream = G_MEMORY_OUTPUT_STREAM(memory);
    const gsize size = g_memory_output_stream_get_data_size(stream);
    const gsize capacity = g_memory_output_stream_get_size(stream);
    deliver_body(*read, g_memory_output_stream_steal_data(stream), size, capacity);
  }
  g_object_unref(memory);
  g_object_unref(read->request);
}

// The body's length when known in advance: Content-Length when the engine
// passes it on, else the page-script API's announcement; 0 when unknown.
gsize announced_length(SoupMessageHeaders* headers) {
  if (headers == nullptr) {
    return 0;
  }
  goffset length = 0;
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    length = soup_message_headers_get_content_length(headers);
  } else if (const char* announced = soup_message_headers_get_one(
                 headers, std::string(bridge::kBodyLengthHeader).c_str())) {
    length = static_cast<goffset>(g_ascii_strtoull(announced, nullptr, 10));
  }
  return length > 0 && length < kLargestPreallocation ? static_cast<gsize>(length) : 0;
}

// Reads the whole body asynchronously (a blocking read on the main thread
// would stall the transfer), then dispatches. Takes `read`.
void read_body(WebKitURISchemeRequest* request, SoupMessageHeaders* headers, BodyRead* read) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (body == nullptr) {
    body = g_memory_input_stream_new();
  }
  // Known length: one allocation and one operation, the cheapest way for
  // small calls and no copying for large ones.
  if (const gsize length = announced_length(headers)) {
    if (void* buffer = g_try_malloc(length + 1 + bridge::ByteBuffer::kPadding)) {
      auto* announced = new AnnouncedRead{std::unique_ptr<BodyRead>(read), body, buffer, length};
      g_input_stream_read_all_async(body, buffer, length + 1, G_PRIORITY_DEFAULT, nullptr,
                                    on_announced_body, announced);
      return;
    }
  }
  GOutputStream* memory = g_memory_output_stream_new_resizable();
  g_output_stream_splice_async(
      memory, body,
      static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                            G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
      G_PRIORITY_DEFAULT, nullptr, on_spliced_body, read);
  g_object_unref(body);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* transport = static_cast<const Transport*>(data);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const auto header = [headers](const char* name) -> const char* {
    return headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
  };

  // The command name: the path without its '/', percent-decoded.
  const char* path = webkit_uri_scheme_request_get_path(request);
  char* decoded = g_uri_unescape_string(path != nullptr && path[0] == '/' ? path + 1 : "", nullptr);
  const std::string command = decoded != nullptr ? decoded : "";
  const bool name_readable = decoded != nullptr;
  g_free(decoded);

  // The engine sets Origin per frame and pages cannot forge it. Without it
  // (a no-cors load) or with "null" (a sandboxed frame) nothing else happens.
  const char* origin_header = header("Origin");
  if (origin_header == nullptr || std::strcmp(origin_header, "null") == 0) {
    return refuse(request, bridge::kStatusForbidden, origin_header ? origin_header : "",
                  bridge::not_allowed_message(command));
  }
  const std::string origin = origin_header;
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") != 0) {
    return refuse(request, bridge::kStatusBadMethod, origin, "bridge calls are POST requests");
  }
  const char* key = header(std::string(bridge::kKeyHeader).c_str());
  if (key == nullptr || !transport->key->matches(key)) {
    std::fprintf(stderr, "corvane: discarded a bridge call from %s without this start's key\n",
                 origin.c_str());
    return refuse(request, bridge::kStatusUnauthorized, origin, bridge::kMissingKeyMessage);
  }
  if (!name_readable) {
    return refuse(request, bridge::kStatusRejected, origin, "the command name is not readable");
  }

  ViewLabels labels;
  if (WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request)) {
    if (const auto* known =
            static_cast<const ViewLabels*>(g_object_get_data(G_OBJECT(view), kLabelsData))) {
      labels = *known;
    }
  }
  const char* content_type = header("Content-Type");
  auto* read = new BodyRead{
      WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), *transport,       command, origin,
      content_type != nullptr ? content_type : "",      std::move(labels)};
  read_body(request, headers, read);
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
    webkit_user_script_unref(script);
  }
  return {};
}

}  // namespace corvane::platform
