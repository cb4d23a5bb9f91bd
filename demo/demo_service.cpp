// The demo service: static pages from demo/pages/ over HTTPS, plus
// /whoami, which answers with the request's headers as the service saw them
// (so the demo page can show the shell's browser identity from both sides).
// Runs until it is sent SIGINT or SIGTERM.

#include <glib-unix.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Maps a file extension, dot included, to the Content-Type sent; the lookup is case-sensitive, so
// "page.HTML" gets the application/octet-stream fallback in on_page.
const std::map<std::string, std::string> kContentTypes = {
    {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},   {".svg", "image/svg+xml"},
    {".png", "image/png"},
};

void answer(SoupServerMessage* message, int status, const std::string& type,
            const std::string& body) {
  // Every response is marked no-store, so each reload of the demo page fetches it again rather
  // than reusing a cached copy.
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control",
                               "no-store");
  // A null reason phrase lets libsoup supply the standard text for the status code.
  soup_server_message_set_status(message, static_cast<guint>(status), nullptr);
  // SOUP_MEMORY_COPY is needed because `body` is usually a temporary that is gone once the handler
  // returns.
  soup_server_message_set_response(message, type.c_str(), SOUP_MEMORY_COPY, body.data(),
                                   body.size());
}

// Serves the request's headers as one JSON object; a header name that appears twice keeps only its
// last value, because assignment overwrites.
void on_whoami(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer) {
  nlohmann::json headers = nlohmann::json::object();
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(message));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) headers[name] = value;
  // The replace error handler turns bytes that are not valid UTF-8 into replacement characters
  // instead of making dump throw.
  answer(message, 200, "application/json",
         headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void on_page(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
  // Dropping the root and normalising turns "/a/../b.css" into "b.css" and "/" into an empty path;
  // "/../x" stays "../x".
  const std::filesystem::path relative = std::filesystem::path(path).relative_path().lexically_normal();
  std::filesystem::path file = std::filesystem::path(DEMO_PAGES) / relative;
  // A path that still begins with ".." after normalising would point outside DEMO_PAGES, so it is
  // cleared and answered as not found.
  if (!relative.empty() && *relative.begin() == "..") file.clear();
  // A directory, including the root for "/", is served through its index.html.
  if (!file.empty() && std::filesystem::is_directory(file)) file /= "index.html";
  std::ifstream in(file, std::ios::binary);
  // Covers both a rejected path and a file that cannot be opened.
  if (file.empty() || !in) {
    answer(message, 404, "text/plain; charset=utf-8", "Not found\n");
    return;
  }
  std::ostringstream content;
  content << in.rdbuf();
  // The extension is taken from the final file, so a directory request gets ".html".
  const auto type = kContentTypes.find(file.extension().string());
  answer(message, 200, type != kContentTypes.end() ? type->second : "application/octet-stream",
         content.str());
}

gboolean on_stop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  // Removing the source detaches the handler after the first signal; quitting the loop lets main
  // go on to its cleanup.
  return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
  GError* error = nullptr;
  GTlsCertificate* certificate =
      g_tls_certificate_new_from_files(DEMO_CERTIFICATE, DEMO_CERTIFICATE_KEY, &error);
  if (certificate == nullptr) {
    std::fprintf(stderr, "demo service: certificate: %s\n", error->message);
    return 1;
  }
  // The server keeps its own reference to the certificate, so this one is released straight away.
  SoupServer* server = soup_server_new("tls-certificate", certificate, nullptr);
  g_object_unref(certificate);
  soup_server_add_handler(server, "/whoami", &on_whoami, nullptr, nullptr);
  // A null path makes this the default handler for every request that "/whoami" does not match.
  soup_server_add_handler(server, nullptr, &on_page, nullptr, nullptr);
  // Listens on loopback only, so the service cannot be reached from other machines.
  GSocketAddress* address = g_inet_socket_address_new_from_string("127.0.0.1", DEMO_PORT);
  const bool listening = soup_server_listen(server, address, SOUP_SERVER_LISTEN_HTTPS, &error);
  g_object_unref(address);
  if (!listening) {
    std::fprintf(stderr, "demo service: port %d: %s\n", DEMO_PORT, error->message);
    return 1;
  }
  std::printf("demo service on https://localhost:%d/\n", DEMO_PORT);
  // Flushing makes the ready line visible at once when stdout is a pipe rather than a terminal.
  std::fflush(stdout);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGINT, &on_stop, loop);
  g_unix_signal_add(SIGTERM, &on_stop, loop);
  g_main_loop_run(loop);
  soup_server_disconnect(server);
  g_object_unref(server);
  g_main_loop_unref(loop);
  return 0;
}
