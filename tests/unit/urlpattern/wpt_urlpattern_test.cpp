// Every case of the web-platform-tests URL Pattern data
// (tests/data/wpt/urlpatterntestdata.json), checked the way the reference
// test harness checks it: construction or its error, each component's
// pattern string, test() and exec() with their inputs and groups.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "pattern_json.h"
#include "url/url.h"
#include "url/url_pattern.h"

namespace corvane::url {
namespace {

using nlohmann::json;

const char* const kComponents[] = {"protocol", "username", "password", "hostname",
                                   "port",     "pathname", "search",   "hash"};

// The data holds a few lone surrogates ("\uD83D "), which a script string
// may carry but UTF-8 cannot; a script engine reads them as U+FFFD when it
// converts to a scalar value string, so they are rewritten the same way
// before parsing.
std::string replace_lone_surrogates(const std::string& text) {
  auto hex4 = [&](std::size_t at, unsigned& value) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return false;
    value = static_cast<unsigned>(std::stoul(text.substr(at + 2, 4), nullptr, 16));
    return true;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned value = 0;
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != 'u') {
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    if (hex4(i, value) && value >= 0xD800 && value <= 0xDFFF) {
      unsigned trail = 0;
      // A high surrogate (up to 0xDBFF) directly followed by a low-surrogate escape is a valid
      // pair, so all twelve characters are kept, for example a 0xD83D escape followed by a 0xDE00
      // escape.
      if (value <= 0xDBFF && hex4(i + 6, trail) && trail >= 0xDC00 && trail <= 0xDFFF) {
        out.append(text, i, 12);
        i += 12;
      } else {
        out += "\\uFFFD";
        i += 6;
      }
      continue;
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

// Reads the whole data file into memory and parses it after the surrogate rewrite; json::parse
// throws on malformed text, which fails the test.
json load_cases() {
  std::ifstream file(CORVANE_URLPATTERN_WPT_DATA);
  std::stringstream buffer;
  buffer << file.rdbuf();
  return json::parse(replace_lone_surrogates(buffer.str()));
}

// Used only to build test() arguments; exec() arguments go through exec_from_json, so both calls
// see inputs converted the same way.
UrlPatternInput input_from(const json& value) { return json_shapes::input_from_json(value).value(); }

// False for anything that is not an array, including the null passed when a case has no
// exactly_empty_components.
bool has_component(const json& list, const char* component) {
  return list.is_array() && std::find(list.begin(), list.end(), component) != list.end();
}

// The pattern string the harness expects when the case does not state it.
std::string derived_pattern_string(const json& entry, const std::string& component) {
  // The constructor argument list of the case: [input, baseURL?, options?].
  const json& args = entry["pattern"];
  std::optional<Url> base;
  // A baseURL member of an init object takes precedence over a string second argument. A base that
  // fails to parse leaves `base` empty, so nothing is inherited from it.
  if (!args.empty() && args[0].is_object() && args[0].contains("baseURL")) {
    base = parse(args[0]["baseURL"].get<std::string>());
  } else if (args.size() > 1 && args[1].is_string()) {
    base = parse(args[1].get<std::string>());
  }
  // For each component, the components before it in URL order. When any of those is given in the
  // init object, this component defaults to "*" instead of coming from the base. Username and
  // password have none.
  static const std::map<std::string, std::vector<std::string>> earlier = {
      {"protocol", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"username", {}},
      {"password", {}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}}};
  // Components the case lists as exactly empty expect "" before any other rule is applied.
  if (has_component(entry.value("exactly_empty_components", json()), component.c_str())) return "";
  const bool object = !args.empty() && args[0].is_object();
  // A stated, non-empty value is the expected pattern. An empty string falls through to the rules
  // below.
  if (object && args[0].contains(component) && !args[0][component].get<std::string>().empty()) {
    return args[0][component].get<std::string>();
  }
  if (object) {
    for (const auto& before : earlier.at(component)) {
      if (args[0].contains(before)) return "*";
    }
  }
  // Username and password are never taken from the base; they end at "*".
  if (base && component != "username" && component != "password") {
    if (component == "protocol") return base->scheme;
    if (component == "hostname") return base->hostname();
    if (component == "port") return base->port_text();
    if (component == "pathname") return base->pathname();
    // Search and hash drop their first character, the delimiter, when non-empty; an empty one
    // gives "".
    if (component == "search") return base->search().empty() ? "" : base->search().substr(1);
    if (component == "hash") return base->hash().empty() ? "" : base->hash().substr(1);
  }
  return "*";
}

// Any name other than the first seven maps to hash, so callers pass only names from kComponents.
// The same holds for component_result and init_member.
const std::string& pattern_string(const UrlPattern& pattern, const std::string& component) {
  if (component == "protocol") return pattern.protocol();
  if (component == "username") return pattern.username();
  if (component == "password") return pattern.password();
  if (component == "hostname") return pattern.hostname();
  if (component == "port") return pattern.port();
  if (component == "pathname") return pattern.pathname();
  if (component == "search") return pattern.search();
  return pattern.hash();
}

const UrlPatternComponentResult& component_result(const UrlPatternResult& result, const std::string& component) {
  if (component == "protocol") return result.protocol;
  if (component == "username") return result.username;
  if (component == "password") return result.password;
  if (component == "hostname") return result.hostname;
  if (component == "port") return result.port;
  if (component == "pathname") return result.pathname;
  if (component == "search") return result.search;
  return result.hash;
}

std::optional<std::string> optional_member(const json& object, const char* key) {
  // An absent key and an explicit null both mean unset, so they compare equal to an unset init
  // member.
  if (!object.contains(key) || object[key].is_null()) return std::nullopt;
  return object[key].get<std::string>();
}

std::optional<std::string> init_member(const UrlPatternInit& init, const std::string& component) {
  if (component == "protocol") return init.protocol;
  if (component == "username") return init.username;
  if (component == "password") return init.password;
  if (component == "hostname") return init.hostname;
  if (component == "port") return init.port;
  if (component == "pathname") return init.pathname;
  if (component == "search") return init.search;
  return init.hash;
}

// Checks one case; returns the faults found (empty when it passes).
std::vector<std::string> check_case(const json& entry) {
  std::vector<std::string> faults;
  const auto pattern = json_shapes::construct_from_json(entry["pattern"]);
  // Defaults to an empty object, so with no expected_obj every component is checked against
  // derived_pattern_string.
  const json expected_obj = entry.value("expected_obj", json::object());
  // An "error" expectation checks only that construction fails; nothing else about the case is
  // examined.
  if (expected_obj.is_string() && expected_obj == "error") {
    if (pattern.ok()) faults.push_back("construction succeeded, expected an error");
    return faults;
  }
  if (!pattern.ok()) {
    faults.push_back("construction failed: " + pattern.error());
    return faults;
  }
  for (const std::string component : kComponents) {
    const std::string expected = expected_obj.contains(component) ? expected_obj[component].get<std::string>()
                                                                   : derived_pattern_string(entry, component);
    const std::string& actual = pattern_string(pattern.value(), component);
    if (actual != expected) faults.push_back(component + " pattern is '" + actual + "', expected '" + expected + "'");
  }

  // Missing inputs mean exec() and test() are called with an empty init.
  const json inputs = entry.value("inputs", json::array());
  const json expected_match = entry.value("expected_match", json());
  const auto executed = json_shapes::exec_from_json(pattern.value(), inputs);
  // test() gets the same argument shapes as exec(): none, (input, base string) or (input).
  const auto tested = inputs.empty()       ? pattern.value().test(UrlPatternInit{})
                      : inputs.size() > 1  ? pattern.value().test(input_from(inputs[0]), inputs[1].get<std::string>())
                                           : pattern.value().test(input_from(inputs[0]));
  // An "error" expectation requires both calls to fail. No results are compared in that case.
  if (expected_match.is_string() && expected_match == "error") {
    if (executed.ok()) faults.push_back("exec() succeeded, expected an error");
    if (tested.ok()) faults.push_back("test() succeeded, expected an error");
    return faults;
  }
  if (!executed.ok() || !tested.ok()) {
    // Reports a single error message; exec()'s error is shown when both calls failed.
    faults.push_back("exec() or test() failed: " + (executed.ok() ? tested.error() : executed.error()));
    return faults;
  }
  // test() must be true exactly when expected_match is an object. A null or absent expected_match
  // means no match.
  if (tested.value() != expected_match.is_object()) faults.push_back("test() gave the wrong answer");
  if (!expected_match.is_object()) {
    if (executed.value()) faults.push_back("exec() matched, expected no match");
    return faults;
  }
  if (!executed.value()) {
    faults.push_back("exec() did not match");
    return faults;
  }
  const UrlPatternResult& result = *executed.value();

  // Without an explicit "inputs" expectation, exec() must echo the case's own inputs.
  const json expected_inputs = expected_match.contains("inputs") ? expected_match["inputs"] : inputs;
  if (expected_inputs.size() != result.inputs.size()) {
    faults.push_back("exec() gave " + std::to_string(result.inputs.size()) + " inputs");
  } else {
    for (std::size_t i = 0; i < result.inputs.size(); ++i) {
      const json& want = expected_inputs[i];
      // String inputs are compared as strings. Object inputs are compared over the eight
      // components only, so baseURL is not checked here.
      if (const auto* text = std::get_if<std::string>(&result.inputs[i])) {
        if (!want.is_string() || *text != want.get<std::string>()) faults.push_back("exec() input " + std::to_string(i));
        continue;
      }
      const auto& init = std::get<UrlPatternInit>(result.inputs[i]);
      for (const std::string component : kComponents) {
        // Compares optionals, so an unset member matches only an absent or null JSON member.
        if (!want.is_object() || init_member(init, component) != optional_member(want, component.c_str())) {
          faults.push_back("exec() input " + std::to_string(i) + " " + component);
        }
      }
    }
  }

  for (const std::string component : kComponents) {
    json expected = expected_match.contains(component) ? expected_match[component] : json();
    // A component with no stated expectation defaults to an empty input whose groups are {"0":
    // ""}, the empty capture of its "*" pattern. Components listed in exactly_empty_components
    // default to no groups at all.
    if (expected.is_null()) {
      expected = {{"input", ""}, {"groups", json::object()}};
      if (!has_component(entry.value("exactly_empty_components", json()), component.c_str())) {
        expected["groups"]["0"] = "";
      }
    }
    const UrlPatternComponentResult& actual = component_result(result, component);
    if (actual.input != expected["input"].get<std::string>()) {
      faults.push_back(component + " input is '" + actual.input + "'");
    }
    std::map<std::string, std::optional<std::string>> want;
    for (const auto& [name, value] : expected["groups"].items()) {
      // A null group value means undefined and is stored as nullopt.
      want[name] = value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
    }
    // Copies the actual groups into a std::map so that group order does not affect the comparison.
    const std::map<std::string, std::optional<std::string>> got(actual.groups.begin(), actual.groups.end());
    if (got != want) {
      std::string shown;
      for (const auto& [name, value] : got) shown += name + "=" + value.value_or("<undefined>") + " ";
      faults.push_back(component + " groups are { " + shown + "}");
    }
  }
  return faults;
}

TEST(WptUrlPattern, EveryCasePasses) {
  const json cases = load_cases();
  // Fixes the case count, so a truncated or changed data file stops the test before any case runs.
  ASSERT_EQ(cases.size(), 369u);
  int passed = 0;
  // Every failing case is reported separately, with its index, pattern and inputs, and the loop
  // continues to the end.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto faults = check_case(cases[i]);
    if (faults.empty()) {
      ++passed;
      continue;
    }
    std::string message;
    for (const auto& fault : faults) message += "\n  " + fault;
    ADD_FAILURE() << "case " << i << ": pattern " << cases[i]["pattern"].dump()
                  << " inputs " << cases[i].value("inputs", json()).dump() << message;
  }
  EXPECT_EQ(passed, 369);
}

}  // namespace
}  // namespace corvane::url
