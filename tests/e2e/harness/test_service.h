#pragma once

// The test service: plays the web service for the shell under test. It runs
// in the test process on a thread of its own (libsoup 3), with three listeners
// on 127.0.0.1: HTTPS on the fixed test port (the certificate the test build
// of the shell trusts for "localhost"), HTTPS on the next port (a second
// origin, for frames of another origin inside the service page; the shell
// trusts the certificate whatever the port) and plain HTTP on a third fixed
// port. All three serve the same pages and handlers.
//
// - Files under tests/e2e/pages/ are served at their paths ("/a/b.html" is
//   pages/a/b.html; a folder answers with its index.html). `route` maps a
//   path to another file or to a handler of the test's own.
// - Every request is recorded: method, path with query, headers, body.
// - A page reports back with `POST /report/<name>` and a JSON body; a test
//   waits for it with `wait_for_report`.
//
// All members may be called from the test's thread while the service runs.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane::e2e {

using namespace std::chrono_literals;

struct RecordedRequest {
  std::string method;
  std::string path;  // path and "?query" as requested
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  bool tls = false;

  // The header's value, or "" when absent; `name` in lower case.
  std::string header(const std::string& name) const;
};

struct Report {
  std::string name;
  nlohmann::json body;
  RecordedRequest request;
};

struct Response {
  int status = 200;
  std::string content_type = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

using Handler = std::function<Response(const RecordedRequest&)>;

class TestService {
 public:
  // Starts both listeners; throws std::runtime_error when a port is taken.
  explicit TestService(std::filesystem::path pages = default_pages_folder());
  ~TestService();
  TestService(const TestService&) = delete;
  TestService& operator=(const TestService&) = delete;

  static std::filesystem::path default_pages_folder();
  static int https_port();
  static int http_port();
  // The second HTTPS origin's port: https://localhost:<second_https_port>.
  static int second_https_port();
  // "https://localhost:<port>" and "http://127.0.0.1:<port>".
  static std::string https_origin();
  static std::string http_origin();

  // Serves the file `page` (relative to the pages folder) at `path` (without query).
  void route(const std::string& path, const std::string& page);
  // Answers requests for `path` (without query) with `handler`, on the service thread.
  void route(const std::string& path, Handler handler);

  std::vector<RecordedRequest> requests() const;
  // The first recorded request (past or future) for which `match` holds.
  std::optional<RecordedRequest> wait_for_request(
      const std::function<bool(const RecordedRequest&)>& match,
      std::chrono::milliseconds timeout = 20s) const;
  // The first report named `name` (past or future).
  std::optional<Report> wait_for_report(const std::string& name,
                                        std::chrono::milliseconds timeout = 20s) const;
  // Forgets every recorded request and report.
  void clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::e2e
