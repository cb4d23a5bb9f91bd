/*
 * Connects the web view's load failures, certificate errors, commits and web-process ends, and the
 * system network monitor, to a navigation::ServiceRecovery, then carries out each step it returns.
 * Every signal handler passes the current RecoveryClock time to recovery_. A step is either a
 * reload, run from a zero-second timeout, or the failure page, loaded as alternate HTML under the
 * failed address with a retry timer. Only one GLib timeout exists at a time: timer_ holds its id,
 * and pending_address_ says whether it loads an address or asks recovery_ to retry.
 * failure_page_address_ lets the failure page's own commit be told apart from a real page's
 * commit.
 */
#include "platform/service_recovery_wiring.h"

#include <gio/gio.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "navigation/failure_page.h"
#include "navigation/service_recovery.h"
#include "platform/gobject_ptr.h"

namespace corvane::platform {
namespace {

using navigation::LoadError;
using navigation::RecoveryClock;

// The engine's error, in the terms of the recovery rules.
LoadError classify(const GError* error) {
  // Expects a non-null error; unknown domains and codes fall through to LoadError::other.
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      case WEBKIT_NETWORK_ERROR_CANCELLED: return LoadError::cancelled;
      case WEBKIT_NETWORK_ERROR_TRANSPORT:
      // Transport and generic network failures count as an unreachable service, which recovery_
      // can retry.
      case WEBKIT_NETWORK_ERROR_FAILED: return LoadError::unreachable;
      default: return LoadError::other;
    }
  }
  if (error->domain == WEBKIT_POLICY_ERROR) {
    return error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE
               ? LoadError::interrupted_by_policy
               : LoadError::other;
  }
  // Every GIO error except cancellation counts as unreachable.
  if (error->domain == G_IO_ERROR) {
    return error->code == G_IO_ERROR_CANCELLED ? LoadError::cancelled : LoadError::unreachable;
  }
  // Name resolution, and TLS failures other than an untrusted certificate
  // (those come through load-failed-with-tls-errors).
  if (error->domain == G_RESOLVER_ERROR || error->domain == G_TLS_ERROR) {
    return LoadError::unreachable;
  }
  return LoadError::other;
}

// Lives as data on the web view and is deleted with it, so it must stay put in memory: copying is
// deleted.
class ServiceRecoveryWiring {
 public:
  ServiceRecoveryWiring(WebKitWebView* view, const settings::Service& service)
      : view_(view), recovery_(service) {
    connections_.push_back(connect_signal(view, "load-failed", &on_load_failed, this));
    connections_.push_back(
        connect_signal(view, "load-failed-with-tls-errors", &on_tls_errors, this));
    connections_.push_back(connect_signal(view, "load-changed", &on_load_changed, this));
    connections_.push_back(
        connect_signal(view, "web-process-terminated", &on_web_process_terminated, this));
    // Monitors differ in what they report: the netlink one emits
    // network-changed for every change of the routes, the NetworkManager one
    // only notifies its network-available property. Both are listened to.
    GNetworkMonitor* monitor = g_network_monitor_get_default();
    connections_.push_back(connect_signal(monitor, "network-changed", &on_network_changed, this));
    connections_.push_back(
        connect_signal(monitor, "notify::network-available", &on_network_available, this));
  }
  // The timer goes first, so on_timer can no longer fire with a deleted `this`.
  ~ServiceRecoveryWiring() {
    cancel_timer();
    connections_.clear();
  }
  ServiceRecoveryWiring(const ServiceRecoveryWiring&) = delete;
  ServiceRecoveryWiring& operator=(const ServiceRecoveryWiring&) = delete;

 private:
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error,
                                 gpointer data) {
    auto* self = static_cast<ServiceRecoveryWiring*>(data);
    // Returning true stops the engine's other handlers, so its own error page is not shown when
    // recovery_ took the failure over.
    return self->carry_out(self->recovery_.load_failed(classify(error), uri != nullptr ? uri : "",
                                                       error->message, RecoveryClock::now()));
  }

  static gboolean on_tls_errors(WebKitWebView*, const char* uri, GTlsCertificate*,
                                GTlsCertificateFlags, gpointer data) {
    auto* self = static_cast<ServiceRecoveryWiring*>(data);
    // Certificate failures carry no message, so the detail is empty.
    return self->carry_out(self->recovery_.load_failed(
        LoadError::certificate, uri != nullptr ? uri : "", "", RecoveryClock::now()));
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<ServiceRecoveryWiring*>(data);
    // Only commits matter; starts, redirects and finishes are ignored.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    // The failure page commits like any page, under the failed address; only
    // another page ends the failure.
    const char* uri = webkit_web_view_get_uri(view);
    if (self->failure_page_address_ && uri != nullptr && *self->failure_page_address_ == uri) {
      self->failure_page_address_.reset();
      return;
    }
    self->failure_page_address_.reset();
    // A real page committed, so the pending retry is cancelled and cannot reload over the working
    // page.
    self->recovery_.page_committed(RecoveryClock::now());
    self->cancel_timer();
  }

  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer data) {
    // Only the shell could ask for an end by request, and it never does to a live page.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    auto* self = static_cast<ServiceRecoveryWiring*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    // A failure page that was loading is gone with the process, so a later commit at that address
    // counts as a real page.
    self->failure_page_address_.reset();
    self->carry_out(self->recovery_.web_process_terminated(uri != nullptr ? uri : "",
                                                           RecoveryClock::now()));
  }

  static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer data) {
    // A gboolean can be any non-zero value; comparing with FALSE turns it into a plain bool.
    static_cast<ServiceRecoveryWiring*>(data)->network_changed(available != FALSE);
  }

  static void on_network_available(GNetworkMonitor* monitor, GParamSpec*, gpointer data) {
    static_cast<ServiceRecoveryWiring*>(data)->network_changed(
        g_network_monitor_get_network_available(monitor) != FALSE);
  }

  void network_changed(bool available) {
    // recovery_ returns an address only when the network change should trigger an immediate load.
    if (std::optional<std::string> address =
            recovery_.network_changed(available, RecoveryClock::now())) {
      load_now(*address);
    }
  }

  // True when the step took the failure over from the engine.
  bool carry_out(const navigation::RecoveryStep& step) {
    // RecoveryStep is a variant; any alternative other than the two handled here leaves the
    // failure to the engine.
    if (const auto* reload = std::get_if<navigation::ReloadPage>(&step)) {
      // Loaded from the main loop, outside the engine's own signal emission.
      schedule(std::chrono::seconds(0), reload->address);
      return true;
    }
    if (const auto* show = std::get_if<navigation::ShowFailurePage>(&step)) {
      const std::string html = navigation::failure_page_html(show->kind, show->address, show->detail);
      // Set before the load so that on_load_changed recognises this page's commit.
      failure_page_address_ = show->address;
      // The failed address is the base URI, so the failure page commits under it and the address
      // bar keeps the failed address.
      webkit_web_view_load_alternate_html(view_, html.c_str(), show->address.c_str(), nullptr);
      // No address: when the timer fires, on_timer asks recovery_ whether and where to retry.
      schedule(show->retry_in, std::nullopt);
      return true;
    }
    return false;
  }

  // Loads `address` after `delay`; without one, retries what failed.
  void schedule(std::chrono::seconds delay, std::optional<std::string> address) {
    // Scheduling replaces any earlier timer, keeping at most one pending.
    cancel_timer();
    pending_address_ = std::move(address);
    timer_ = g_timeout_add_seconds(static_cast<guint>(delay.count()), &on_timer, this);
  }

  static gboolean on_timer(gpointer data) {
    auto* self = static_cast<ServiceRecoveryWiring*>(data);
    // The source is removed by returning G_SOURCE_REMOVE, so timer_ is zeroed first to stop
    // cancel_timer from removing it a second time.
    self->timer_ = 0;
    if (self->pending_address_) {
      webkit_web_view_load_uri(self->view_, self->pending_address_->c_str());
      self->pending_address_.reset();
    } else {
      self->retry();
    }
    return G_SOURCE_REMOVE;
  }

  void retry() {
    if (std::optional<std::string> address = recovery_.retry(RecoveryClock::now())) {
      load_now(*address);
    }
  }

  void load_now(const std::string& address) {
    // An immediate load makes any pending reload or retry obsolete.
    cancel_timer();
    webkit_web_view_load_uri(view_, address.c_str());
  }

  void cancel_timer() {
    // Zero means no timer, so calling this twice is harmless.
    if (timer_ != 0) g_source_remove(timer_);
    timer_ = 0;
  }

  WebKitWebView* view_;  // owns this object
  navigation::ServiceRecovery recovery_;
  std::vector<SignalConnection> connections_;
  std::optional<std::string> pending_address_;
  guint timer_ = 0;
  // Holds the failed address between loading the failure page and its commit.
  std::optional<std::string> failure_page_address_;  // while the failure page loads
};

}  // namespace

// The destroy notify deletes the wiring when the web view is finalised or this key is set again.
// Creation cannot fail, so the result is always success.
Result<void> install_service_recovery(const WebViewSetup& setup, const settings::Service& service) {
  g_object_set_data_full(G_OBJECT(setup.web_view), "corvane-service-recovery",
                         new ServiceRecoveryWiring(setup.web_view, service),
                         [](gpointer wiring) { delete static_cast<ServiceRecoveryWiring*>(wiring); });
  return {};
}

}  // namespace corvane::platform
