/*
 * Serves the test pages over HTTPS and plain HTTP with libsoup, on a thread that runs its own GLib
 * main context, and records every request and every posted report. Each request is recorded and
 * waiters are woken before it is answered. It is answered by a handler routed for its exact path,
 * by storing a POST to /report/<name>, or by a file from the pages folder. The mutex guards
 * requests, reports and handlers between the service thread and the test's thread, and the
 * condition variable wakes both wait_for methods.
 */
#include "harness/test_service.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvane::e2e {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string content_type_for(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},   {".json", "application/json"},
      {".png", "image/png"},                 {".txt", "text/plain; charset=utf-8"},
  };
  // The extension is matched as written, so ".HTML" or an unknown extension gets
  // application/octet-stream.
  const auto found = types.find(file.extension().string());
  return found != types.end() ? found->second : "application/octet-stream";
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
  const auto found = headers.find(name);
  return found != headers.end() ? found->second : "";
}

struct TestService::Impl {
  std::filesystem::path pages;
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  SoupServer* server = nullptr;
  std::thread thread;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<RecordedRequest> requests;
  std::vector<Report> reports;
  std::map<std::string, Handler> handlers;

  static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                         gpointer data) {
    static_cast<Impl*>(data)->answer(message, path);
  }

  RecordedRequest record(SoupServerMessage* message) const {
    RecordedRequest request;
    request.method = soup_server_message_get_method(message);
    GUri* uri = soup_server_message_get_uri(message);
    request.path = g_uri_get_path(uri);
    // The query is kept on the recorded path, so "/a?b=1" is recorded whole, while handlers are
    // looked up by the bare path.
    if (const char* query = g_uri_get_query(uri); query != nullptr) {
      request.path += std::string("?") + query;
    }
    request.tls = std::string(g_uri_get_scheme(uri)) == "https";
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(message));
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      // Header names are lower-cased so that header("content-type") finds any spelling; a name
      // sent twice keeps its last value.
      request.headers[lower(name)] = value;
    }
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    GBytes* bytes = soup_message_body_flatten(body);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    request.body.assign(data != nullptr ? data : "", size);
    g_bytes_unref(bytes);
    return request;
  }

  void answer(SoupServerMessage* message, const char* path_text) {
    RecordedRequest request = record(message);
    const std::string path = path_text;
    Handler handler;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      if (auto found = handlers.find(path); found != handlers.end()) handler = found->second;
    }
    changed.notify_all();

    Response response;
    if (handler) {
      response = handler(request);
    } else if (request.method == "POST" && path.rfind("/report/", 0) == 0) {
      // "/report/" is eight characters, so "/report/ready" gives the name "ready"; with exceptions
      // off, a body that is not JSON gives a discarded value instead of throwing.
      Report report{path.substr(8), nlohmann::json::parse(request.body, nullptr, false), request};
      {
        std::lock_guard lock(mutex);
        reports.push_back(std::move(report));
      }
      changed.notify_all();
      response = {204, "text/plain", "", {}};
    } else {
      response = serve_file(path);
    }
    send(message, response);
  }

  Response serve_file(const std::string& path) const {
    // Normalising first catches climbs out of the folder: "/a/../../x" becomes "../x" and gets
    // 404, while "/a/../x" serves "x".
    std::filesystem::path relative = std::filesystem::path(path).relative_path().lexically_normal();
    if (!relative.empty() && *relative.begin() == "..") return {404, "text/plain", "not found", {}};
    std::filesystem::path file = pages / relative;
    if (std::filesystem::is_directory(file)) file /= "index.html";
    std::optional<std::string> content = read_file(file);
    if (!content) return {404, "text/plain", "not found", {}};
    return {200, content_type_for(file), std::move(*content), {}};
  }

  static void send(SoupServerMessage* message, const Response& response) {
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : response.headers) {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    // The replace comes after the handler's headers are appended, so every response is no-store
    // whatever the handler set.
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
    soup_server_message_set_status(message, static_cast<guint>(response.status), nullptr);
    // A 204 carries no body, so its content type and body are left unset.
    if (response.status != 204) {
      soup_server_message_set_response(message, response.content_type.c_str(), SOUP_MEMORY_COPY,
                                       response.body.data(), response.body.size());
    }
  }
};

TestService::TestService(std::filesystem::path pages) : impl_(std::make_unique<Impl>()) {
  impl_->pages = std::move(pages);
  GError* error = nullptr;
  GTlsCertificate* certificate =
      g_tls_certificate_new_from_files(CORVANE_E2E_CERTIFICATE, CORVANE_E2E_CERTIFICATE_KEY, &error);
  if (certificate == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("test certificate: " + message);
  }

  // The server belongs to the service thread's context: create it there.
  std::mutex started_mutex;
  std::condition_variable started;
  std::optional<std::string> failure;
  bool ready = false;
  // The thread drops the constructor's certificate reference once the server is made; after
  // setting ready it uses only its own locals and impl_, since the constructor's locals are gone
  // once it returns.
  impl_->thread = std::thread([&, certificate] {
    g_main_context_push_thread_default(impl_->context);
    impl_->server = soup_server_new("tls-certificate", certificate, nullptr);
    g_object_unref(certificate);
    soup_server_add_handler(impl_->server, nullptr, &Impl::on_request, impl_.get(), nullptr);
    std::optional<std::string> problem;
    // Listening stops at the first port that cannot be taken; the thread reports the failure,
    // frees the server without running the loop and ends, and the constructor joins it before
    // throwing.
    for (const auto& [port, options] :
         {std::pair{https_port(), SOUP_SERVER_LISTEN_HTTPS},
          std::pair{second_https_port(), SOUP_SERVER_LISTEN_HTTPS},
          std::pair{http_port(), static_cast<SoupServerListenOptions>(0)}}) {
      GSocketAddress* address = g_inet_socket_address_new_from_string("127.0.0.1", port);
      GError* listen_error = nullptr;
      if (!soup_server_listen(impl_->server, address, options, &listen_error)) {
        problem = "port " + std::to_string(port) + ": " + listen_error->message;
        g_error_free(listen_error);
      }
      g_object_unref(address);
      if (problem) break;
    }
    {
      std::lock_guard lock(started_mutex);
      failure = problem;
      ready = true;
    }
    started.notify_all();
    // On success the loop runs until the destructor's quit; the server is then disconnected and
    // freed on this thread, whose default context it belongs to.
    if (!problem) g_main_loop_run(impl_->loop);
    soup_server_disconnect(impl_->server);
    g_object_unref(impl_->server);
    g_main_context_pop_thread_default(impl_->context);
  });
  std::unique_lock lock(started_mutex);
  // The wait ends only once the thread has set ready, so a constructed TestService listens on all
  // three ports.
  started.wait(lock, [&] { return ready; });
  if (failure) {
    lock.unlock();
    impl_->thread.join();
    throw std::runtime_error("test service: " + *failure);
  }
}

TestService::~TestService() {
  // The quit is queued on the service context and runs on its thread; the join then lets the loop
  // and context be freed with nothing still using them.
  g_main_context_invoke(
      impl_->context,
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      impl_->loop);
  impl_->thread.join();
  g_main_loop_unref(impl_->loop);
  g_main_context_unref(impl_->context);
}

std::filesystem::path TestService::default_pages_folder() { return CORVANE_E2E_PAGES; }
int TestService::https_port() { return CORVANE_E2E_PORT; }
int TestService::http_port() { return CORVANE_E2E_PLAIN_PORT; }
int TestService::second_https_port() { return CORVANE_E2E_PORT + 1; }
std::string TestService::https_origin() {
  return "https://localhost:" + std::to_string(https_port());
}
std::string TestService::http_origin() { return "http://127.0.0.1:" + std::to_string(http_port()); }

void TestService::route(const std::string& path, const std::string& page) {
  const std::filesystem::path file = impl_->pages / page;
  // The page is read on each request, so a change to the file shows in the next answer, and a
  // missing file gives a 404 naming its path.
  route(path, [file](const RecordedRequest&) {
    std::optional<std::string> content = read_file(file);
    if (!content) return Response{404, "text/plain", "missing page " + file.string(), {}};
    return Response{200, content_type_for(file), std::move(*content), {}};
  });
}

void TestService::route(const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  // Routing a path again replaces its earlier handler.
  impl_->handlers[path] = std::move(handler);
}

std::vector<RecordedRequest> TestService::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::optional<RecordedRequest> TestService::wait_for_request(
    const std::function<bool(const RecordedRequest&)>& match,
    std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  std::optional<RecordedRequest> found;
  // The predicate is checked before any wait, so a request that came before the call counts; the
  // first match in arrival order is returned, or nothing at the timeout.
  impl_->changed.wait_for(lock, timeout, [&] {
    for (const RecordedRequest& request : impl_->requests) {
      if (match(request)) {
        found = request;
        return true;
      }
    }
    return false;
  });
  return found;
}

std::optional<Report> TestService::wait_for_report(const std::string& name,
                                                   std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  std::optional<Report> found;
  // If a name is reported twice, the earlier report is returned until clear is called.
  impl_->changed.wait_for(lock, timeout, [&] {
    for (const Report& report : impl_->reports) {
      if (report.name == name) {
        found = report;
        return true;
      }
    }
    return false;
  });
  return found;
}

void TestService::clear() {
  std::lock_guard lock(impl_->mutex);
  // After clearing, a case waits only for requests and reports that come later.
  impl_->requests.clear();
  impl_->reports.clear();
}

}  // namespace corvane::e2e
