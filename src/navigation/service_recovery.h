#pragma once

// What the main window does when the service cannot be shown: the service is
// unreachable, its certificate is not trusted, or the web process that shows
// it died. The window shows a failure page (failure_page.h) and tries again
// with a growing delay, or reloads at once after a lone crash. Plain logic
// with the clock passed in; the platform layer (platform/service_recovery_wiring.h)
// feeds it the engine's events and carries out its steps. Main thread only.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "settings/settings.h"

namespace corvane::navigation {

using RecoveryClock = std::chrono::steady_clock;

// A failed main-frame load, in the engine's terms translated.
enum class LoadError {
  cancelled,              // replaced by another load, or stopped
  interrupted_by_policy,  // refused by the navigation hook, or turned into a download
  unreachable,            // connection refused, name not resolved, network down, reset
  certificate,            // the server's certificate is not trusted
  other,                  // a type the engine cannot show, an unknown scheme ...
};

enum class FailureKind { unreachable, certificate, crashed };

// Delays between attempts: 1 s, 2 s, 4 s ... up to 30 s, then 30 s each.
class Backoff {
 public:
  static constexpr std::chrono::seconds kFirst{1};
  static constexpr std::chrono::seconds kLongest{30};

  std::chrono::seconds next();
  void reset() { attempts_ = 0; }

 private:
  int attempts_ = 0;
};

struct ShowFailurePage {
  FailureKind kind;
  std::string address;  // what failed; the retry loads it again
  std::string detail;   // the system's error text, may be empty
  std::chrono::seconds retry_in;
};
struct ReloadPage {
  std::string address;
};
using RecoveryStep = std::variant<std::monostate, ReloadPage, ShowFailurePage>;

class ServiceRecovery {
 public:
  // A crash this soon after the previous reload or retry is a crash loop:
  // the failure page with back-off instead of another reload at once.
  static constexpr std::chrono::seconds kCrashLoopWindow{10};
  // A page that stayed this long after it loaded starts the back-off afresh
  // at the next failure.
  static constexpr std::chrono::seconds kStableAfter{10};
  // A certificate error is retried slowly, never in a quick loop.
  static constexpr std::chrono::seconds kCertificateRetry = Backoff::kLongest;

  explicit ServiceRecovery(const settings::Service& service);

  // The main frame's load of `address` failed. Counts only for an address of
  // the service and for failures that mean it could not be reached or its
  // certificate is not trusted; anything else is left to the engine.
  RecoveryStep load_failed(LoadError error, std::string_view address, std::string_view detail,
                           RecoveryClock::time_point now);
  // The web process showing `address` ended (not by the shell's own request).
  RecoveryStep web_process_terminated(std::string_view address, RecoveryClock::time_point now);
  // A page other than the failure page was committed to the window.
  void page_committed(RecoveryClock::time_point now);
  // The retry delay ran out: the address to load again while a failure page
  // is shown, else nothing.
  std::optional<std::string> retry(RecoveryClock::time_point now);
  // The system's network monitor reported the network up or down, or changed.
  // A network that is up again, or up in another way, may be what the
  // service was missing: while the service is shown as unreachable and no
  // attempt is under way, the address to load again at once, else nothing.
  std::optional<std::string> network_changed(bool available, RecoveryClock::time_point now);

  bool showing_failure() const { return failure_.has_value(); }

 private:
  bool is_service_address(std::string_view address) const;
  ShowFailurePage show(FailureKind kind, std::string_view address, std::string_view detail,
                       RecoveryClock::time_point now);

  std::string service_host_;
  std::optional<std::uint16_t> service_port_;
  Backoff backoff_;
  std::optional<ShowFailurePage> failure_;
  std::optional<RecoveryClock::time_point> last_commit_;
  std::optional<RecoveryClock::time_point> last_reload_;
  // A retry's load has started and has neither failed nor committed yet.
  bool attempt_under_way_ = false;
};

}  // namespace corvane::navigation
