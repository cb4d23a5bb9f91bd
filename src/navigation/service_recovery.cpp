#include "navigation/service_recovery.h"

#include <algorithm>

#include "url/url.h"

namespace corvane::navigation {

std::chrono::seconds Backoff::next() {
  // Doubling stops well before the shift could overflow.
  const int exponent = std::min(attempts_, 5);
  if (attempts_ < 5) ++attempts_;
  return std::min(kFirst * (1 << exponent), kLongest);
}

ServiceRecovery::ServiceRecovery(const settings::Service& service)
    : service_host_(service.host), service_port_(service.port) {}

bool ServiceRecovery::is_service_address(std::string_view address) const {
  const std::optional<url::Url> parsed = url::parse(address);
  return parsed && parsed->scheme == "https" && parsed->host == service_host_ &&
         parsed->port == service_port_;
}

ShowFailurePage ServiceRecovery::show(FailureKind kind, std::string_view address,
                                      std::string_view detail, RecoveryClock::time_point now) {
  // A page that held for a while ends the previous run of failures.
  if (last_commit_ && now - *last_commit_ >= kStableAfter) backoff_.reset();
  last_commit_.reset();
  attempt_under_way_ = false;
  const std::chrono::seconds delay =
      kind == FailureKind::certificate ? kCertificateRetry : backoff_.next();
  failure_ = ShowFailurePage{kind, std::string(address), std::string(detail), delay};
  return *failure_;
}

RecoveryStep ServiceRecovery::load_failed(LoadError error, std::string_view address,
                                          std::string_view detail, RecoveryClock::time_point now) {
  // Whatever ended it (a stop, a refusal), the attempt is over.
  attempt_under_way_ = false;
  FailureKind kind{};
  switch (error) {
    case LoadError::unreachable:
      kind = FailureKind::unreachable;
      break;
    case LoadError::certificate:
      kind = FailureKind::certificate;
      break;
    case LoadError::cancelled:
    case LoadError::interrupted_by_policy:
    case LoadError::other:
      return {};
  }
  if (!is_service_address(address)) return {};
  return show(kind, address, detail, now);
}

RecoveryStep ServiceRecovery::web_process_terminated(std::string_view address,
                                                     RecoveryClock::time_point now) {
  if (failure_) {
    // The failure page's own process died: show it again, keep the schedule.
    return show(failure_->kind, failure_->address, failure_->detail, now);
  }
  if (address.empty()) return {};
  if (last_reload_ && now - *last_reload_ < kCrashLoopWindow) {
    return show(FailureKind::crashed, address, "", now);
  }
  last_reload_ = now;
  return ReloadPage{std::string(address)};
}

void ServiceRecovery::page_committed(RecoveryClock::time_point now) {
  failure_.reset();
  attempt_under_way_ = false;
  last_commit_ = now;
}

std::optional<std::string> ServiceRecovery::retry(RecoveryClock::time_point now) {
  if (!failure_) return std::nullopt;
  last_reload_ = now;
  attempt_under_way_ = true;
  return failure_->address;
}

std::optional<std::string> ServiceRecovery::network_changed(bool available,
                                                            RecoveryClock::time_point now) {
  // A certificate error or a crash is no matter of the network. One change
  // often comes as several reports; the attempt they started is enough.
  if (!available || !failure_ || failure_->kind != FailureKind::unreachable ||
      attempt_under_way_) {
    return std::nullopt;
  }
  return retry(now);
}

}  // namespace corvane::navigation
