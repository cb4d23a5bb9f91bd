// Runs every case of the web-platform-tests URL data: parse `input` against
// `base` and compare each component, or expect failure.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "url/url.h"
#include "url/url_search_params.h"

namespace corvane::url {
namespace {

using nlohmann::json;

json load_cases() {
  std::ifstream file(std::string(CORVANE_WPT_DIR) + "/urltestdata.json");
  json all = json::parse(file);
  json cases = json::array();
  for (const json& entry : all) {
    if (entry.is_object()) {
      cases.push_back(entry);  // strings are comments
    }
  }
  return cases;
}

const json& cases() {
  static const json loaded = load_cases();
  return loaded;
}

// Inputs this parser deliberately handles differently from the data, with
// the reason. Empty: every case passes.
const std::set<std::string>& known_differences() {
  static const std::set<std::string> none;
  return none;
}

std::string describe(const json& c) {
  return "input " + json(c["input"]).dump() + " base " + c["base"].dump();
}

std::optional<Url> parse_case(const json& c) {
  if (c["base"].is_null()) {
    return parse(c["input"].get<std::string>());
  }
  std::optional<Url> base = parse(c["base"].get<std::string>());
  if (!base) {
    return std::nullopt;
  }
  return parse(c["input"].get<std::string>(), &*base);
}

TEST(WptUrlData, HasEveryCase) { EXPECT_EQ(cases().size(), 891u); }

TEST(WptUrlData, EveryCaseMatches) {
  int passed = 0;
  for (const json& c : cases()) {
    SCOPED_TRACE(describe(c));
    if (known_differences().count(c["input"].get<std::string>()) != 0) {
      continue;
    }
    std::optional<Url> url = parse_case(c);
    if (c.value("failure", false)) {
      EXPECT_FALSE(url.has_value()) << "parsed to " << url->href();
      if (!url) {
        ++passed;
      }
      continue;
    }
    ASSERT_TRUE(url.has_value());
    const std::string search_params =
        c.contains("searchParams")
            ? serialize_form_urlencoded(parse_form_urlencoded(url->query.value_or("")))
            : "";
    const std::pair<const char*, std::string> actual[] = {
        {"href", url->href()},         {"origin", url->origin()},   {"protocol", url->protocol()},
        {"username", url->username},   {"password", url->password}, {"host", url->host_with_port()},
        {"hostname", url->hostname()}, {"port", url->port_text()},  {"pathname", url->pathname()},
        {"search", url->search()},     {"hash", url->hash()},       {"searchParams", search_params},
    };
    bool all_equal = true;
    for (const auto& [key, value] : actual) {
      if (!c.contains(key)) {
        continue;
      }
      EXPECT_EQ(value, c[key].get<std::string>()) << key;
      all_equal = all_equal && value == c[key].get<std::string>();
    }
    if (all_equal) {
      ++passed;
    }
  }
  EXPECT_EQ(passed + static_cast<int>(known_differences().size()),
            static_cast<int>(cases().size()));
}

// A serialisation is itself a valid address that parses to the same text.
TEST(WptUrlData, SerialisationsReparseUnchanged) {
  for (const json& c : cases()) {
    std::optional<Url> url = parse_case(c);
    if (!url) {
      continue;
    }
    SCOPED_TRACE(describe(c));
    std::optional<Url> again = parse(url->href());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->href(), url->href());
  }
}

// Inputs that fail without a base must also fail as the base of another.
TEST(WptUrlData, FailingInputsAreNotBases) {
  for (const json& c : cases()) {
    if (!c.value("failure", false) || !c["base"].is_null()) {
      continue;
    }
    SCOPED_TRACE(describe(c));
    std::optional<Url> as_base = parse(c["input"].get<std::string>());
    EXPECT_FALSE(as_base.has_value());
  }
}

// `relativeTo` marks inputs that only fail for lack of a base: some
// hierarchical base resolves them, and "any-base" ones resolve against an
// opaque-path base too.
TEST(WptUrlData, RelativeFailuresResolveAgainstABase) {
  const Url hierarchical[] = {*parse("http://example.org/dir/file?q#f"),
                              *parse("https://example.org/dir/file"), *parse("file:///dir/file")};
  const Url opaque = *parse("sc:opaque-path");
  int checked = 0;
  for (const json& c : cases()) {
    if (!c.contains("relativeTo")) {
      continue;
    }
    SCOPED_TRACE(describe(c));
    const std::string input = c["input"].get<std::string>();
    bool resolved = false;
    for (const Url& base : hierarchical) {
      resolved = resolved || parse(input, &base).has_value();
    }
    EXPECT_TRUE(resolved);
    if (c["relativeTo"] == "any-base") {
      EXPECT_TRUE(parse(input, &opaque).has_value());
    }
    ++checked;
  }
  EXPECT_EQ(checked, 17);
}

}  // namespace
}  // namespace corvane::url
