// Whatever a page navigates to and whatever links the desktop hands over:
// - the hook opens only http(s) sign-in addresses, exactly as serialised, and
//   refuses exactly the sign-in page;
// - a deep link can lead the main window only to the service's return page,
//   never to another host, path or fragment;
// - the same holds for any event payload text, not only the ones the
//   deep-link record makes: the window goes to the return page with the first
//   link's query exactly when the payload is a non-empty JSON array of
//   absolute URL texts, and nowhere otherwise;
// - the record's payload is always a JSON array of as many texts as links.
//
// The input is tried as a navigation address, as links (one a line) and as
// an event payload.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/app_handle.h"
#include "navigation/deep_links.h"
#include "navigation/external_links.h"
#include "navigation/sign_in_return.h"
#include "url/url.h"

namespace {

using namespace corvane;

constexpr std::string_view kHost = "app.corvane.example";

void check(bool holds) {
  if (!holds) std::abort();
}

struct RecordingOpener : navigation::Opener {
  Result<void> open(const std::string& address) override {
    opened.push_back(address);
    return {};
  }
  std::vector<std::string> opened;
};

struct RecordingWindows : WindowControl {
  bool has_web_view(std::string_view label) const override { return label == "main"; }
  Result<void> navigate(std::string_view, const url::Url& target) override {
    navigated.push_back(target);
    return {};
  }
  Result<void> focus(std::string_view) override { return {}; }
  std::vector<url::Url> navigated;
};

void check_hook(std::string_view text) {
  const auto target = url::parse(text);
  if (!target) return;
  RecordingOpener opener;
  const bool allowed = navigation::decide_navigation(*target, kHost, opener);
  check(allowed == !navigation::is_sign_in_page(*target, kHost));
  if (!opener.opened.empty()) {
    check(opener.opened.size() == 1 && !allowed);
    check(target->scheme == "http" || target->scheme == "https");
    check(opener.opened.front() == target->href());
  }
}

void check_navigation(const RecordingWindows& windows) {
  check(windows.navigated.size() <= 1);
  for (const url::Url& target : windows.navigated) {
    check(target.scheme == "https" && target.host == kHost && !target.port);
    check(target.pathname() == navigation::kSignInReturnPath);
    check(target.query.has_value() && !target.fragment.has_value());
  }
}

void check_payload(std::string_view payload) {
  RecordingWindows windows;
  const settings::Service service{std::string(kHost), std::nullopt, {}};
  navigation::handle_sign_in_event(payload, service, windows);
  check_navigation(windows);
  const auto first = navigation::first_link_of(payload);
  check(windows.navigated.size() == (first ? 1U : 0U));
  if (first) {
    // The return page is https, whose queries also encode "'" (links of the
    // shell's own scheme leave it as it is); nothing else of the query changes.
    std::string query;
    for (const char c : first->query.value_or("")) query += c == '\'' ? "%27" : std::string(1, c);
    check(windows.navigated.front().query.value_or("") == query);
  }

  const auto document = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  const bool links_only =
      document.is_array() && !document.empty() &&
      std::all_of(document.begin(), document.end(), [](const nlohmann::json& element) {
        return element.is_string() && url::parse(element.get_ref<const std::string&>());
      });
  check(first.has_value() == links_only);
}

void check_record_payload(const std::vector<std::string>& links) {
  const auto document = nlohmann::json::parse(navigation::deep_link_payload(links), nullptr,
                                              /*allow_exceptions=*/false);
  check(document.is_array() && document.size() == links.size());
  for (const auto& element : document) check(element.is_string());
}

void check_return(const std::vector<std::string>& arguments) {
  EventBus bus;
  RecordingWindows windows;
  const settings::Service service{std::string(kHost), std::nullopt, {}};
  bus.listen(std::string(kDeepLinkEvent), [&](std::string_view payload) {
    navigation::handle_sign_in_event(payload, service, windows);
  });
  navigation::DeepLinks links;
  links.deliver(bus, arguments);
  check_navigation(windows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_hook(input);
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    arguments.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  check_return(arguments);
  check_record_payload(arguments);
  check_payload(input);
  return 0;
}
