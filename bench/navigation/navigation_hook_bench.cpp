// Per-navigation cost of the shell's navigation hook (external_links_plugin):
// a page of the service, which stays in the window, and the sign-in page,
// which is handed to the browser (here an opener that does nothing). Timed
// with the address already parsed, and with the parse the shell does first.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "navigation/external_links.h"
#include "url/url.h"

namespace {

using namespace corvane;

constexpr const char* kHost = "app.corvane.example";
constexpr const char* kServicePage = "https://app.corvane.example/inbox/42?tab=all#top";
constexpr const char* kSignInPage = "https://app.corvane.example/desktop-auth/?return=corvane%3A%2F%2Fauth";

class SilentOpener : public navigation::Opener {
 public:
  Result<void> open(const std::string&) override { return {}; }
};

const Feature& hook_feature() {
  static const Feature feature =
      navigation::external_links_plugin(std::make_shared<SilentOpener>(), kHost);
  return feature;
}

url::Url parsed(const char* address) {
  auto result = url::parse(address);
  if (!result) std::abort();
  return *result;
}

void hook(benchmark::State& state, const char* address) {
  const Feature& feature = hook_feature();
  const url::Url target = parsed(address);
  for (auto _ : state) benchmark::DoNotOptimize(feature.navigation_hook(target));
}

void parse_and_hook(benchmark::State& state, const char* address) {
  const Feature& feature = hook_feature();
  for (auto _ : state) {
    auto target = url::parse(address);
    benchmark::DoNotOptimize(target && feature.navigation_hook(*target));
  }
}

BENCHMARK_CAPTURE(hook, service_page, kServicePage);
BENCHMARK_CAPTURE(hook, sign_in_page, kSignInPage);
BENCHMARK_CAPTURE(parse_and_hook, service_page, kServicePage);
BENCHMARK_CAPTURE(parse_and_hook, sign_in_page, kSignInPage);

}  // namespace

BENCHMARK_MAIN();
