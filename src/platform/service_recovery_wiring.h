#pragma once

// Keeps the service page showing through faults: wires the main web view's
// load failures, certificate errors, web-process ends and the system's
// network monitor to navigation::ServiceRecovery, and carries out its steps
// (the failure page as the failed address's alternate content, a timer for
// the retry, a reload). Main thread only.

#include "common/result.h"
#include "platform/main_window.h"
#include "settings/settings.h"

namespace corvane::platform {

// Installs the recovery on `setup.web_view`; it lives as long as the web view.
Result<void> install_service_recovery(const WebViewSetup& setup, const settings::Service& service);

}  // namespace corvane::platform
