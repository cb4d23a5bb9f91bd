#pragma once

// URL patterns, their inputs and results in the JSON shapes of the
// web-platform-tests data: a pattern or input is a string or an object with
// "protocol" ... "hash" and "baseURL"; constructor arguments are
// [input, baseURL?, options?] with options {"ignoreCase": bool}.

#include <nlohmann/json.hpp>
#include <optional>

#include "common/result.h"
#include "url/url_pattern.h"

namespace corvane::url::json_shapes {

// A string or an init object; fails on any other JSON value or member type.
Result<UrlPatternInput> input_from_json(const nlohmann::json& value);

// new URLPattern(...args): (), (input), (input, baseURL), (input, options),
// (input, baseURL, options); any other shape is an error.
Result<UrlPattern> construct_from_json(const nlohmann::json& args);

// pattern.exec(...args): (), (input), (input, baseURL).
Result<std::optional<UrlPatternResult>> exec_from_json(const UrlPattern& pattern, const nlohmann::json& args);

nlohmann::ordered_json input_to_json(const UrlPatternInput& input);
// The exec() result object; unset groups are null.
nlohmann::ordered_json result_to_json(const UrlPatternResult& result);

}  // namespace corvane::url::json_shapes
