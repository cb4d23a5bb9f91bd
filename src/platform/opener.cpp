#include "platform/opener.h"
#include "platform/gobject_ptr.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include "platform/software_rendering.h"

namespace corvane::platform {

namespace {

void on_launched(GObject* /*source*/, GAsyncResult* result, gpointer /*user_data*/) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) g_clear_error(&error);
}

}  // namespace

Result<void> DesktopOpener::open(const std::string& address) {
  // The display's launch context gives the launched program a startup
  // notification / activation token, so the browser may take the focus.
  GObjectPtr<GAppLaunchContext> context;
  if (GdkDisplay* display = gdk_display_get_default()) {
    context = GObjectPtr<GAppLaunchContext>::adopt(
        G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
    give_back_renderer_choice(context.get());
  }
  // The callback reaches no object, so the launch needs no cancellable.
  g_app_info_launch_default_for_uri_async(address.c_str(), context.get(), nullptr, on_launched,
                                          nullptr);
  return {};
}

}  // namespace corvane::platform
