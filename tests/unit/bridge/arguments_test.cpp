// The typed argument decoder: every member type, optional members and their
// defaults, nested records by name and by position, and the messages pages see.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/arguments.h"
#include "framed_body.h"

namespace corvane::bridge {
namespace {

// One member for each supported type. The initialisers are the defaults that absent optional
// members must keep: "preset", true, 7, 0.5 and the JSON text "unset".
struct Probe {
  std::string text;
  std::optional<std::string> maybe = "preset";
  bool flag = true;
  std::int32_t small = 7;
  std::int64_t large = 0;
  std::uint32_t count = 0;
  std::uint64_t size = 0;
  double ratio = 0.5;
  ByteArgument bytes;
  std::vector<std::string> names;
  JsonText raw{"\"unset\""};
};

// The name "probe" appears in every message. Only `text` is required. The order of listing is the
// order in which members are checked.
constexpr auto kProbe = args::schema<Probe>(
    "probe", args::required("text", &Probe::text), args::optional("maybe", &Probe::maybe),
    args::optional("flag", &Probe::flag), args::optional("small", &Probe::small),
    args::optional("large", &Probe::large), args::optional("count", &Probe::count),
    args::optional("size", &Probe::size), args::optional("ratio", &Probe::ratio),
    args::optional("bytes", &Probe::bytes), args::optional("names", &Probe::names),
    args::optional("raw", &Probe::raw));

Result<Probe> probe(const std::string& json) { return args::decode(kProbe, Payload::json(json)); }

// Reduces a decode to a single string, either its error or a marker, so that a case compares the
// whole message.
std::string error_of(const std::string& json) {
  auto decoded = probe(json);
  return decoded ? "<decoded>" : decoded.error();
}

TEST(Arguments, EveryMemberTypeDecodes) {
  auto decoded = probe(R"({"text":"t","maybe":null,"flag":false,"small":-2147483648,
      "large":-9223372036854775808,"count":4294967295,"size":18446744073709551615,
      "ratio":-1.5e3,"bytes":[0,255],"names":["a","\u00e9"],"raw":{"x":[1,{"y":null}]},
      "unknown":[true]})");
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->text, "t");
  // An explicit `null` clears the optional, unlike an absent key, which keeps "preset".
  EXPECT_EQ(decoded->maybe, std::nullopt);
  EXPECT_FALSE(decoded->flag);
  EXPECT_EQ(decoded->small, INT32_MIN);
  EXPECT_EQ(decoded->large, INT64_MIN);
  EXPECT_EQ(decoded->count, UINT32_MAX);
  EXPECT_EQ(decoded->size, UINT64_MAX);
  EXPECT_EQ(decoded->ratio, -1500.0);
  EXPECT_EQ(std::vector<std::uint8_t>(decoded->bytes.bytes().begin(), decoded->bytes.bytes().end()),
            (std::vector<std::uint8_t>{0, 255}));
  EXPECT_EQ(decoded->names, (std::vector<std::string>{"a", "\xc3\xa9"}));
  EXPECT_EQ(decoded->raw.text, R"({"x":[1,{"y":null}]})");
}

TEST(Arguments, AbsentOptionalMembersKeepTheRecordsDefaults) {
  auto decoded = probe(R"({"text":"only"})");
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->maybe, "preset");
  EXPECT_TRUE(decoded->flag);
  EXPECT_EQ(decoded->small, 7);
  EXPECT_EQ(decoded->ratio, 0.5);
  EXPECT_TRUE(decoded->bytes.bytes().empty());
  EXPECT_EQ(decoded->raw.text, "\"unset\"");
  EXPECT_EQ(probe(R"({"text":"x","maybe":"given"})")->maybe, "given");
}

TEST(Arguments, MembersThatDoNotFitNameTheirKey) {
  struct Case {
    std::string json;
    std::string message;
  };
  // A number that is out of range is an "invalid value", while a value of the wrong JSON kind is
  // an "invalid type". Because of that, 1.5 fails as floating point for an i32, not as an
  // out-of-range value. The key and the command name lead every message.
  const std::vector<Case> cases = {
      {R"({"text":"x","small":5000000000})",
       "invalid args `small` for command `probe`: invalid value: integer `5000000000`, expected i32"},
      {R"({"text":"x","small":-2147483649})",
       "invalid args `small` for command `probe`: invalid value: integer `-2147483649`, expected i32"},
      {R"({"text":"x","small":1.5})",
       "invalid args `small` for command `probe`: invalid type: floating point `1.5`, expected i32"},
      {R"({"text":"x","large":9223372036854775808})",
       "invalid args `large` for command `probe`: invalid value: integer `9223372036854775808`, "
       "expected i64"},
      {R"({"text":"x","count":-1})",
       "invalid args `count` for command `probe`: invalid value: integer `-1`, expected u32"},
      {R"({"text":"x","size":"1"})",
       "invalid args `size` for command `probe`: invalid type: string \"1\", expected u64"},
      {R"({"text":"x","ratio":true})",
       "invalid args `ratio` for command `probe`: invalid type: boolean `true`, expected f64"},
      {R"({"text":"x","flag":0})",
       "invalid args `flag` for command `probe`: invalid type: integer `0`, expected a boolean"},
      {R"({"text":"x","maybe":5})",
       "invalid args `maybe` for command `probe`: invalid type: integer `5`, expected a string or "
       "null"},
      {R"({"text":"x","names":["a",1]})",
       "invalid args `names` for command `probe`: invalid type: integer `1`, expected a string"},
      {R"({"text":"x","names":"a"})",
       "invalid args `names` for command `probe`: invalid type: string \"a\", expected a sequence"},
      {R"({"text":null})", "invalid args `text` for command `probe`: invalid type: null, expected a string"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.json), c.message) << c.json;
  // Members are checked in the order they are listed: `text` is missing before `flag` is wrong.
  EXPECT_EQ(error_of(R"({"flag":1})"),
            "invalid args `text` for command `probe`: command probe missing required key text");
}

TEST(Arguments, NumbersAtTheEdgesOfWhatADoubleHolds) {
  // 1e-400 underflows to 0 and is accepted. The most negative double is exact, and a 30-digit
  // integer rounds to the nearest double.
  EXPECT_EQ(probe(R"({"text":"x","ratio":1e-400})")->ratio, 0.0);  // too small to tell from 0
  EXPECT_EQ(probe(R"({"text":"x","ratio":-1.7976931348623157e308})")->ratio, -1.7976931348623157e308);
  EXPECT_EQ(probe(R"({"text":"x","ratio":123456789012345678901234567890})")->ratio, 1.2345678901234568e29);
  // 1e309 overflows a double, so the whole text is refused. Counting from 0, the number starts at
  // byte 20 of `{"text":"x","ratio":1e309}`, and the fault is reported under the first key,
  // `text`.
  EXPECT_EQ(error_of(R"({"text":"x","ratio":1e309})"),
            "invalid args `text` for command `probe`: invalid JSON at byte 20: number out of range");
  // -0 is read as floating point -0.0, so an i32 member refuses it.
  EXPECT_EQ(error_of(R"({"text":"x","small":-0})"),
            "invalid args `small` for command `probe`: invalid type: floating point `-0.0`, expected i32");
}

TEST(Arguments, ABrokenTextIsRefusedBeforeAnyMemberIsLookedAt) {
  // `small` does not fit, but the text after it is broken: the text's fault
  // is what the page hears, under the first key.
  const std::string message = error_of(R"({"text":"x","small":1.5,"z":tru})");
  EXPECT_TRUE(message.starts_with("invalid args `text` for command `probe`: invalid JSON at byte "))
      << message;
  // Checks on the whole text are reported under the first listed key, `text`, whichever member is
  // at fault.
  EXPECT_EQ(error_of(R"({"text":"x","small":1,"small":2})"),
            "invalid args `text` for command `probe`: duplicate member `small`");
  // Names are compared as decoded.
  EXPECT_EQ(error_of(R"({"text":"x","t\u0065xt":"y"})"),
            "invalid args `text` for command `probe`: duplicate member `text`");
  // A repeated name the command does not read is still a repeated name.
  EXPECT_EQ(error_of(R"({"text":"x","other":1,"other":1})"),
            "invalid args `text` for command `probe`: duplicate member `other`");
  // Repeated names inside a member the command keeps as text are the later reader's concern.
  EXPECT_TRUE(probe(R"({"text":"x","raw":{"a":1,"a":2}})"));
}

// A nested record built with `args::record`, which takes no command name. When it is given as a
// sequence, positions follow the listing order: title, body, silent, id.
struct Options {
  std::string title;
  std::optional<std::string> body;
  bool silent = false;
  std::int32_t id = 0;
};
constexpr auto kOptions = args::record<Options>(
    args::required("title", &Options::title), args::optional("body", &Options::body),
    args::optional("silent", &Options::silent), args::optional("id", &Options::id));

struct Notify {
  Options options;
  std::string channel = "default";
};
// `options` is required and decoded through `kOptions`, while `channel` falls back to "default".
constexpr auto kNotify = args::schema<Notify>("notify",
                                              args::required("options", &Notify::options, kOptions),
                                              args::optional("channel", &Notify::channel));

// Joins the decoded fields with "|", showing an absent body as "-", so each case is one string
// comparison. On failure it returns the error.
std::string notify(const std::string& json) {
  auto decoded = args::decode(kNotify, Payload::json(json));
  if (!decoded) return decoded.error();
  const Options& o = decoded->options;
  return o.title + "|" + o.body.value_or("-") + "|" + (o.silent ? "silent" : "loud") + "|" +
         std::to_string(o.id) + "|" + decoded->channel;
}

TEST(Arguments, NestedRecordsReadByNameOrByPosition) {
  struct Case {
    std::string json;
    std::string expected;
  };
  const std::string options_error = "invalid args `options` for command `notify`: ";
  // A map may hold unknown members, even nested ones, and may list members in any order. A shorter
  // sequence leaves later members at their defaults, for example `["T"]` gives loud and 0, while
  // more than four elements are refused. Errors inside the record add "member `x`:" after the
  // outer key. A missing outer key keeps the top-level wording.
  const std::vector<Case> cases = {
      {R"({"options":{"title":"T","id":3,"extra":{"deep":[1]}}})", "T|-|loud|3|default"},
      {R"({"options":{"silent":true,"title":"T","body":"B"},"channel":"c"})", "T|B|silent|0|c"},
      {R"({"options":["T",null,true,9]})", "T|-|silent|9|default"},
      {R"({"options":["T"]})", "T|-|loud|0|default"},
      {R"({"options":{"title":5}})",
       options_error + "member `title`: invalid type: integer `5`, expected a string"},
      {R"({"options":["T","B","yes"]})",
       options_error + "member `silent`: invalid type: string \"yes\", expected a boolean"},
      {R"({"options":{"title":"T","id":3000000000}})",
       options_error + "member `id`: invalid value: integer `3000000000`, expected i32"},
      {R"({"options":{}})", options_error + "missing required member `title`"},
      {R"({"options":[]})", options_error + "missing required member `title`"},
      {R"({"options":["T",null,false,1,"one too many"]})",
       options_error + "invalid length 5, expected at most 4 elements"},
      {R"({"options":{"title":"T","title":"U"}})", options_error + "duplicate member `title`"},
      {R"({"options":"T"})",
       options_error + "invalid type: string \"T\", expected a map or a sequence"},
      {R"({"channel":"c"})",
       "invalid args `options` for command `notify`: command notify missing required key options"},
  };
  for (const Case& c : cases) EXPECT_EQ(notify(c.json), c.expected) << c.json;
}

// Keeps `options` as raw JSON text so that it can be decoded later with its own record.
struct Later {
  JsonText options;
};
constexpr auto kLater =
    args::schema<Later>("notify", args::required("options", &Later::options));

TEST(Arguments, ARecordKeptAsTextDecodesLaterUnderItsKey) {
  auto outer = args::decode(kLater, Payload::json(R"({"options": ["T", "B"] })"));
  ASSERT_TRUE(outer) << outer.error();
  // Passing the command and key names makes a later decode word its messages just as a nested
  // decode would.
  auto options = args::decode(kOptions, outer->options, "notify", "options");
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->title, "T");
  EXPECT_EQ(options->body, "B");

  auto wrong = args::decode(kOptions, JsonText{R"({"title":"T","silent":"no"})"}, "notify", "options");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(),
            "invalid args `options` for command `notify`: member `silent`: invalid type: string "
            "\"no\", expected a boolean");
  // Text left over after the value makes the whole text invalid JSON.
  auto broken = args::decode(kOptions, JsonText{R"({"title":"T"} x)"}, "notify", "options");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with("invalid args `options` for command `notify`: invalid JSON"))
      << broken.error();
}

TEST(Arguments, ByteMembersStandForTheirArrays) {
  // `framed` puts byte sections beside the JSON text under member names. A byte member takes the
  // bytes themselves.
  auto decoded = args::decode(kProbe, framed(R"({"text":"t"})", {{"bytes", "\x01\x02"}}));
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->bytes.bytes().size(), 2U);
  // A member kept as JSON text sees the bytes as an array of numbers, here "[1,2]".
  auto as_text = args::decode(kProbe, framed(R"({"text":"t"})", {{"raw", "\x01\x02"}}));
  ASSERT_TRUE(as_text) << as_text.error();
  EXPECT_EQ(as_text->raw.text, "[1,2]");
  // A list of strings sees the bytes as integers, so the first byte, 'a', is reported as 97.
  auto wrong = args::decode(kProbe, framed(R"({"text":"t"})", {{"names", "ab"}}));
  EXPECT_EQ(wrong.error(),
            "invalid args `names` for command `probe`: invalid type: integer `97`, expected a string");
  // The same member in the JSON text and beside it is a repeated name.
  auto twice = args::decode(kProbe, framed(R"({"text":"t","bytes":[1]})", {{"bytes", "\x01"}}));
  EXPECT_EQ(twice.error(), "invalid args `text` for command `probe`: duplicate member `bytes`");
}

}  // namespace
}  // namespace corvane::bridge
