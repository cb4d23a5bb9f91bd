// corvane-urlpattern-match: reads one JSON value per line and prints, per
// line, the match result as JSON: the exec() result object, null when the
// input does not match, or {"error": "..."} when the pattern cannot be built
// (or the line is malformed). Lines take these shapes:
//
//   [pattern, input]               pattern and input: a string or an object
//   [pattern, input, inputBase]    with "protocol" ... "hash", "baseURL"
//   {"pattern": [...], "inputs": [...]}
//                                  a case of the web-platform-tests data as it
//                                  stands: constructor arguments (with base URL
//                                  and {"ignoreCase": true}) and exec arguments
//
// For debugging permission patterns and replaying fuzzer findings.

#include <iostream>
#include <string>

#include "pattern_json.h"

namespace {

using corvane::url::UrlPattern;
using nlohmann::json;
using nlohmann::ordered_json;
namespace shapes = corvane::url::json_shapes;

ordered_json error(const std::string& message) { return {{"error", message}}; }

ordered_json run_line(const std::string& line) {
  const json value = json::parse(line, nullptr, false);
  if (value.is_discarded()) return error("the line is not valid JSON");
  json constructor_args;
  json exec_args;
  if (value.is_array() && (value.size() == 2 || value.size() == 3)) {
    constructor_args = json::array({value[0]});
    exec_args = json::array({value[1]});
    if (value.size() == 3) exec_args.push_back(value[2]);
  } else if (value.is_object() && value.contains("pattern")) {
    constructor_args = value["pattern"];
    exec_args = value.value("inputs", json::array());
  } else {
    return error("expected [pattern, input], [pattern, input, base] or {\"pattern\": [...], \"inputs\": [...]}");
  }
  const auto pattern = shapes::construct_from_json(constructor_args);
  if (!pattern) return error(pattern.error());
  const auto result = shapes::exec_from_json(pattern.value(), exec_args);
  if (!result) return error(result.error());
  if (!result.value()) return nullptr;
  return shapes::result_to_json(*result.value());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::cerr << "usage: " << argv[0] << " < lines of [pattern, input] as JSON\n";
    return 2;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::cout << run_line(line).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
  }
  return 0;
}
