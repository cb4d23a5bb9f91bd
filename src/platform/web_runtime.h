#pragma once

// The engine objects the main window's web view is built on, owned by the
// shell so that other parts can register URI schemes and security rules on
// them before the first load:
//  - a web context (URI schemes, security manager),
//  - a persistent network session: data and cache in the web storage folders,
//    cookies in an SQLite file there (not a private session), and, when the
//    build carries a development certificate, that certificate trusted for
//    the service host only (every other TLS check stays).
// Main thread only.

#include <webkit/webkit.h>

#include "common/result.h"
#include "platform/gobject_ptr.h"
#include "platform/web_storage_folders.h"
#include "settings/settings.h"

namespace corvane::platform {

class WebRuntime {
 public:
  static Result<WebRuntime> create(const settings::Settings& settings,
                                   const WebStorageFolders& folders);

  WebKitWebContext* context() const { return context_.get(); }
  WebKitNetworkSession* session() const { return session_.get(); }

 private:
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitNetworkSession> session_;
};

}  // namespace corvane::platform
