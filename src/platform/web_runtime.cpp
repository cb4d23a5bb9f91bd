/*
 * Creates the engine's web context and a persistent network session with data and cache in the
 * given folders, and keeps cookies in SQLite there. When the settings carry a development
 * certificate, it is trusted for the service host only; a PEM that does not parse makes creation
 * fail.
 */
#include "platform/web_runtime.h"
#include "platform/gobject_ptr.h"

#include <string>

namespace corvane::platform {
namespace {

Result<void> trust_development_certificate(WebKitNetworkSession* session,
                                           const settings::Settings& settings) {
  // An empty PEM means there is no development certificate, which is not an error.
  if (settings.dev_certificate_pem.empty()) return {};
  GError* error = nullptr;
  // Length -1 means the PEM is read up to its terminating NUL.
  auto certificate = GObjectPtr<GTlsCertificate>::adopt(
      g_tls_certificate_new_from_pem(settings.dev_certificate_pem.c_str(), -1, &error));
  if (!certificate) {
    // The message is copied before the GError is freed, because error->message belongs to it.
    std::string message = std::string("development certificate: ") + error->message;
    g_error_free(error);
    return fail(message);
  }
  webkit_network_session_allow_tls_certificate_for_host(session, certificate.get(),
                                                        settings.service.host.c_str());
  return {};
}

}  // namespace

Result<WebRuntime> WebRuntime::create(const settings::Settings& settings,
                                      const WebStorageFolders& folders) {
  WebRuntime runtime;
  runtime.context_ = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
  runtime.session_ = GObjectPtr<WebKitNetworkSession>::adopt(
      webkit_network_session_new(folders.data.c_str(), folders.cache.c_str()));
  // A session with folders keeps cookies across runs only with persistent storage.
  const std::string cookies = (folders.data / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(
      webkit_network_session_get_cookie_manager(runtime.session_.get()), cookies.c_str(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  if (Result<void> trusted = trust_development_certificate(runtime.session_.get(), settings);
      !trusted) {
    return fail(trusted.error());
  }
  return runtime;
}

}  // namespace corvane::platform
