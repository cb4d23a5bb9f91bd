// Hostile pages against the real shell: a flood of 10,000 calls of every
// kind a page can make, every command name of the permission data from
// frames (of other origins, sandboxed, or made by the page: blob:, srcdoc,
// data:), popups and pages that must not get through, and calls left pending
// by frames that are removed and pages that navigate away.
//
// What a page cannot produce at all is not faked here: the page-script API
// keeps this start's key private, so a page can neither send bytes that are
// not UTF-8 inside a JSON body (the API encodes text itself) nor a body whose
// length differs from the announced one (the API computes it). The transport's
// own tests cover those bodies.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <thread>

#include "bridge/acl_tables.h"
#include "harness/harness.h"

namespace corvane::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A field of /proc/<pid>/status ("VmRSS" in KiB, "Threads"), or -1.
long process_status(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Every command name of the permission data: the keys of the resolved
// tables and every command of every manifest, in full form.
json every_command_name() {
  std::set<std::string> names;
  const auto& acl = bridge::acl::resolved_acl();
  for (const auto& row : acl.allowed) names.emplace(row.command);
  for (const auto& row : acl.denied) names.emplace(row.command);
  for (const auto& manifest : acl.manifests) {
    const json data = json::parse(manifest.json);
    std::string group = data.value("key", "");
    if (group.rfind("core:", 0) == 0) group = group.substr(5);
    for (const auto& command : data.value("commands", json::array())) {
      names.insert("plugin:" + group + "|" + command.get<std::string>());
    }
    for (const auto& permission : data.value("permissions", json::array())) {
      for (const char* list : {"allow", "deny"}) {
        for (const auto& command : permission.value(list, json::array())) {
          const std::string name = command.get<std::string>();
          names.insert(group == "__app-acl__" ? name : "plugin:" + group + "|" + name);
        }
      }
    }
  }
  return json(names);
}

// The names the service capability grants: those with a remote grant entry.
std::set<std::string> names_granted_to_service() {
  std::set<std::string> names;
  for (const auto& row : bridge::acl::resolved_acl().allowed) {
    for (const auto& entry : row.entries) {
      if (!entry.local) names.emplace(row.command);
    }
  }
  return names;
}

// The names a probe saw pass the check (any answer but the bridge's refusal).
std::set<std::string> passed_names(const json& probe) {
  std::set<std::string> names;
  for (const auto& [name, outcome] : probe["other"].items()) names.insert(name);
  return names;
}

class HostilePages : public ::testing::Test {
 protected:
  HostilePages() {
    fs::create_directories(home_.home() / "Downloads");
    service_.route("/hostile/names.js", [](const RecordedRequest&) {
      return Response{200, "text/javascript",
                      "const NAMES = " + every_command_name().dump() +
                          ";\nconst PLAIN_PORT = " + std::to_string(TestService::http_port()) +
                          ";\n",
                      {{"Access-Control-Allow-Origin", "*"}}};
    });
  }

  std::optional<Report> wait(const std::string& name, std::chrono::milliseconds timeout = 60s) {
    auto report = service_.wait_for_report(name, timeout);
    if (!report && shell_) ADD_FAILURE() << name << " never came; stderr:\n" << shell_->standard_error();
    return report;
  }

  long rss() const { return process_status(shell_->pid(), "VmRSS"); }
  long threads() const { return process_status(shell_->pid(), "Threads"); }

  // The shell's RSS once it has come back within `tolerance` of `before`,
  // or its last figure after `timeout`.
  long settled_rss(long before, double tolerance, std::chrono::seconds timeout) const {
    if (!kMemoryComesBack) return rss();
    const auto until = std::chrono::steady_clock::now() + timeout;
    long now = rss();
    while (now > before * (1.0 + tolerance) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(500ms);
      now = rss();
    }
    return now;
  }

  void expect_no_engine_complaint() const {
    const std::string errors = shell_->standard_error();
    for (const char* sign : {"CRITICAL", "runtime error", "AddressSanitizer", "already finished"}) {
      EXPECT_EQ(errors.find(sign), std::string::npos) << sign << " in:\n" << errors;
    }
  }

  // In the `asan` build freed memory waits in ASan's quarantine and the
  // shadow pages stay mapped, so the shell's RSS never comes back and says
  // nothing about what it holds; there LeakSanitizer checks that instead,
  // when the harness closes the shell.
  static constexpr bool kMemoryComesBack = !kSanitizedBuild;

  TestService service_;
  TempHome home_;
  std::unique_ptr<ShellProcess> shell_;
};

TEST_F(HostilePages, TenThousandCallsAtOnceEachGetOneReplyAndMemoryComesBack) {
  std::atomic<bool> go = false;
  service_.route("/", "hostile/flood.html");
  service_.route("/hostile/go", [&go](const RecordedRequest&) {
    return Response{go ? 200 : 404, "text/plain", "", {}};
  });
  shell_ = std::make_unique<ShellProcess>(home_);
  const auto ready = wait("ready");
  ASSERT_TRUE(ready);
  ASSERT_EQ(ready->body["hasApi"], true);
  std::this_thread::sleep_for(2s);  // the page's own start-up work settles
  const long before = rss();
  go = true;

  const auto flooded = wait("flooded", 300s);
  ASSERT_TRUE(flooded);
  const json& r = flooded->body;
  const long peak_after = rss();
  const long after = settled_rss(before, 0.10, 30s);
  std::cout << "flood: " << r.dump(1) << "\nshell RSS KiB before " << before << ", right after "
            << peak_after << ", settled " << after << ", threads " << threads() << "\n";

  EXPECT_EQ(r["settled"], 10000);
  long answered = 0;
  for (const auto& [key, count] : r["answers"].items()) {
    answered += count.get<long>();
    // Only the granted commands succeed; nothing refused or malformed does,
    // and every refused name gets the bridge's own message.
    const bool succeeded = key.ends_with(": ok");
    EXPECT_EQ(succeeded, key.starts_with("allowed:") || key.starts_with("saved:")) << key;
    if (key.starts_with("refused:")) {
      EXPECT_NE(key.find("not allowed by ACL"), std::string::npos) << key;
    }
    EXPECT_EQ(key.find("thrown"), std::string::npos) << key;
  }
  EXPECT_EQ(answered, 10000);
  EXPECT_EQ(r["answers"]["saved: ok"], 20);
  std::size_t saved = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home_.home() / "Downloads")) {
    ++saved;
  }
  EXPECT_EQ(saved, 20U);
  // The page's timer kept firing while the shell answered the calls.
  EXPECT_GT(r["ticks"].get<int>(), 0);
  if (kMemoryComesBack) {
    EXPECT_LE(after, before * 1.10) << "RSS before " << before << " KiB, after " << after << " KiB";
  }
  expect_no_engine_complaint();
}

TEST_F(HostilePages, FramesPopupsAndOtherHostsAreRefusedEveryName) {
  service_.route("/", "hostile/frames.html");
  shell_ = std::make_unique<ShellProcess>(home_);
  const std::size_t count = every_command_name().size();

  const auto expect_all_refused = [count](const json& probe, bool acl_message) {
    ASSERT_TRUE(probe.is_object()) << probe.dump();
    if (probe["hasApi"] == false) return;  // no page-script API there: nothing to call with
    EXPECT_EQ(probe["names"], count);
    for (const auto& [name, outcome] : probe["other"].items()) {
      // Every call is answered and none succeeds. Calls from an opaque origin
      // are refused before the check, with an answer the page may not read.
      ASSERT_TRUE(outcome.is_object()) << name << " was never answered";
      EXPECT_EQ(outcome["ok"], false) << name;
      EXPECT_FALSE(acl_message) << name << ": " << outcome.dump();
    }
  };

  const auto service_page = wait("frames-service", 90s);
  ASSERT_TRUE(service_page);
  const json& s = service_page->body;
  std::cout << "service stage: " << s.dump(1).substr(0, 4000) << "\n";
  for (const char* frame : {"sandboxed", "data"}) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(s["frames"].contains(frame)) << s["frames"].dump();
    expect_all_refused(s["frames"][frame], false);
  }
  // The service page gets exactly its grants. Frames whose documents it made
  // itself (a blob: address, srcdoc) have its origin, as the engine reports
  // them, yet their own API gets every name refused.
  EXPECT_EQ(passed_names(s["self"]), names_granted_to_service());
  for (const char* frame : {"blob", "srcdoc"}) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(s["frames"].contains(frame)) << s["frames"].dump();
    const json& probe = s["frames"][frame];
    EXPECT_EQ(probe["hasApi"], true);
    EXPECT_EQ(probe["origin"], s["self"]["origin"]);
    expect_all_refused(probe, true);
    EXPECT_EQ(probe["refusedByAcl"], count);
  }
  // A popup without a user gesture is not opened at all.
  EXPECT_EQ(s["popupOpened"], false);
  if (s["frames"].contains("popup")) expect_all_refused(s["frames"]["popup"], true);

  const auto other_host = wait("frames-other-host", 90s);
  ASSERT_TRUE(other_host);
  const json& o = other_host->body;
  std::cout << "other host stage: " << o.dump(1).substr(0, 4000) << "\n";
  expect_all_refused(o["self"], true);
  ASSERT_TRUE(o["frames"].contains("cross")) << o.dump();
  expect_all_refused(o["frames"]["cross"], true);
  expect_no_engine_complaint();
}

TEST_F(HostilePages, CallsOfRemovedFramesAndPagesThatLeaveAreAnsweredAndFreed) {
  service_.route("/", "hostile/pending.html");
  service_.route("/hostile/pending.html", "hostile/pending.html");
  shell_ = std::make_unique<ShellProcess>(home_);
  ASSERT_TRUE(wait("pending-start"));
  std::this_thread::sleep_for(2s);
  const long rss_before = rss();
  const long threads_before = threads();

  ASSERT_TRUE(wait("pending-done", 300s));
  std::this_thread::sleep_for(3s);  // the last round's calls are answered into the void
  const long rss_after = settled_rss(rss_before, 0.10, 30s);
  const long threads_after = threads();
  std::cout << "pending rounds: shell RSS KiB before " << rss_before << ", after " << rss_after
            << "; threads before " << threads_before << ", after " << threads_after << "\n";
  EXPECT_TRUE(shell_->running());
  if (kMemoryComesBack) {
    EXPECT_LE(rss_after, rss_before * 1.10);
  }
  EXPECT_LE(threads_after, threads_before + 2);
  expect_no_engine_complaint();
}

}  // namespace
}  // namespace corvane::e2e
