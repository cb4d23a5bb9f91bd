// libFuzzer target: the argument decoding and bodies of every core command,
// on the core side with the fake desktop of tests/unit/core_groups.
//
// Input: one byte choosing the command (modulo the number of commands), one
// byte choosing the body's content type (JSON, raw bytes, JSON with byte
// members), then the request body. Checks: every call is answered once (or
// parked, for a channel fetch), answers are JSON, failures are JSON strings.
//
//   build/<dir>/tests/fuzz/core_groups/fuzz_core_commands -max_len=2048
//     -dict=tests/fuzz/core_groups/core_commands.dict <work dir> tests/fuzz/core_groups/corpus

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bridge/payload.h"
#include "fake_desktop.h"

namespace {

using corvane::core_groups::testing::FakeCore;

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

// Every (group, command) the services answer, in a fixed order.
const std::vector<std::pair<std::string, std::string>>& commands() {
  static const auto list = [] {
    std::vector<std::pair<std::string, std::string>> all;
    FakeCore core;
    for (const auto& service : core.services) {
      if (const auto* table = dynamic_cast<const corvane::core_groups::CommandTable*>(service.service.get())) {
        for (const std::string& name : table->commands()) all.emplace_back(service.key, name);
      } else {
        all.emplace_back(service.key, "fetch_channel_data");
      }
    }
    return all;
  }();
  return list;
}

constexpr std::string_view kContentTypes[] = {corvane::bridge::kJsonContentType,
                                              corvane::bridge::kBytesContentType,
                                              corvane::bridge::kArgsWithBytesContentType};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto& [group, command] = commands()[data[0] % commands().size()];
  const std::string_view type = kContentTypes[data[1] % 3];
  auto body = corvane::bridge::ByteBuffer::copy_of(std::span(data + 2, size - 2));
  auto payload = corvane::bridge::Payload::from_body(type, std::move(body));
  if (!payload) return 0;  // the transport refuses such a body before any service

  // Declared before the core, which may hold the reply handle until it goes.
  int replies = 0;
  corvane::bridge::Reply reply;
  FakeCore core;
  corvane::bridge::PageCommandCall call{
      command, std::move(payload).value(), "main", "main",
      corvane::bridge::Origin{corvane::bridge::Origin::Kind::local, "corvane-app://localhost"}, {},
      corvane::bridge::ReplyHandle([&](corvane::bridge::Reply answer) {
        ++replies;
        reply = std::move(answer);
      })};
  for (const auto& service : core.services) {
    if (service.key == group) service.service->handle(command, std::move(call));
  }
  if (replies == 0) {
    check(command == "fetch_channel_data", "only a channel fetch waits for its answer");
    return 0;
  }
  check(replies == 1, "one answer a call");
  const auto value = nlohmann::json::parse(reply.json, nullptr, false);
  check(!value.is_discarded(), "answers are JSON");
  check(reply.ok || value.is_string(), "failures are messages");
  return 0;
}
