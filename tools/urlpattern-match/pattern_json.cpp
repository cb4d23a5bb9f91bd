/*
 * Translates between the JSON shapes of the web-platform-tests URL Pattern data and calls on
 * UrlPattern. input_from_json turns a string or object into a UrlPatternInput through the kMembers
 * key table. construct_from_json and exec_from_json check argument count and types, then call
 * UrlPattern::create or exec. input_to_json and result_to_json go the other way, reusing the same
 * table, so output keys follow its order. Shape errors are returned through fail rather than
 * thrown.
 */
#include "pattern_json.h"

namespace corvane::url::json_shapes {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Pairs a JSON key with a pointer to the matching optional member of UrlPatternInit.
struct Member {
  const char* key;
  std::optional<std::string> UrlPatternInit::*field;
};

// The order here is the key order written by input_to_json. Including baseURL lets it be read and
// written back like the other members.
constexpr Member kMembers[] = {
    {"protocol", &UrlPatternInit::protocol}, {"username", &UrlPatternInit::username},
    {"password", &UrlPatternInit::password}, {"hostname", &UrlPatternInit::hostname},
    {"port", &UrlPatternInit::port},         {"pathname", &UrlPatternInit::pathname},
    {"search", &UrlPatternInit::search},     {"hash", &UrlPatternInit::hash},
    {"baseURL", &UrlPatternInit::base_url},
};

ordered_json component_to_json(const UrlPatternComponentResult& component) {
  ordered_json groups = ordered_json::object();
  for (const auto& [name, value] : component.groups) {
    // Groups keep the order of component.groups; an unset group is written as null.
    groups[name] = value ? ordered_json(*value) : ordered_json(nullptr);
  }
  return {{"input", component.input}, {"groups", groups}};
}

}  // namespace

Result<UrlPatternInput> input_from_json(const json& value) {
  if (value.is_string()) return UrlPatternInput(value.get<std::string>());
  if (!value.is_object()) return fail("a pattern or input must be a string or an object");
  UrlPatternInit init;
  for (const auto& [key, member] : value.items()) {
    const Member* known = nullptr;
    for (const Member& candidate : kMembers) {
      if (key == candidate.key) known = &candidate;
    }
    // Only the nine known keys are read. A known key with a non-string value, null included, fails
    // the whole input.
    if (known == nullptr) continue;  // unknown dictionary members are ignored
    if (!member.is_string()) return fail("the member '" + key + "' must be a string");
    init.*(known->field) = member.get<std::string>();
  }
  return UrlPatternInput(std::move(init));
}

Result<UrlPattern> construct_from_json(const json& args) {
  if (!args.is_array()) return fail("constructor arguments must be an array");
  // No arguments build the pattern from an empty init.
  if (args.empty()) return UrlPattern::create(UrlPatternInit{});
  auto input = input_from_json(args[0]);
  if (!input) return fail(input.error());
  std::optional<std::string> base;
  UrlPatternOptions options;
  std::size_t next = 1;
  // An optional base string, then an optional options object, in that order. For example, [input,
  // {"ignoreCase": true}] skips the base.
  if (args.size() > next && args[next].is_string()) base = args[next++].get<std::string>();
  if (args.size() > next && args[next].is_object()) {
    const json& given = args[next++];
    if (given.contains("ignoreCase")) {
      if (!given["ignoreCase"].is_boolean()) return fail("ignoreCase must be a boolean");
      options.ignore_case = given["ignoreCase"].get<bool>();
    }
  }
  // Any leftover argument fails, such as [input, 5] or options placed before the base.
  if (next != args.size()) return fail("unexpected constructor arguments");
  return UrlPattern::create(input.value(), base, options);
}

Result<std::optional<UrlPatternResult>> exec_from_json(const UrlPattern& pattern, const json& args) {
  if (!args.is_array()) return fail("exec arguments must be an array");
  if (args.empty()) return pattern.exec(UrlPatternInit{});
  // Allows at most two arguments, and the second must be a string base URL.
  if (args.size() > 2 || (args.size() == 2 && !args[1].is_string())) return fail("unexpected exec arguments");
  auto input = input_from_json(args[0]);
  if (!input) return fail(input.error());
  std::optional<std::string> base;
  if (args.size() == 2) base = args[1].get<std::string>();
  return pattern.exec(input.value(), base);
}

ordered_json input_to_json(const UrlPatternInput& input) {
  // A string input is returned unchanged. An init object gets only its set members, so unset
  // members are omitted rather than written as null.
  if (const auto* text = std::get_if<std::string>(&input)) return *text;
  const auto& init = std::get<UrlPatternInit>(input);
  ordered_json object = ordered_json::object();
  for (const Member& member : kMembers) {
    if (const auto& value = init.*(member.field)) object[member.key] = *value;
  }
  return object;
}

ordered_json result_to_json(const UrlPatternResult& result) {
  ordered_json inputs = ordered_json::array();
  for (const auto& input : result.inputs) inputs.push_back(input_to_json(input));
  return {{"inputs", inputs},
          {"protocol", component_to_json(result.protocol)},
          {"username", component_to_json(result.username)},
          {"password", component_to_json(result.password)},
          {"hostname", component_to_json(result.hostname)},
          {"port", component_to_json(result.port)},
          {"pathname", component_to_json(result.pathname)},
          {"search", component_to_json(result.search)},
          {"hash", component_to_json(result.hash)}};
}

}  // namespace corvane::url::json_shapes
