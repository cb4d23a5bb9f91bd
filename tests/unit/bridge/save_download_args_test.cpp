// The arguments of `save_download` out of payloads, with the exact messages pages see.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/payload.h"
#include "bridge/save_download_args.h"
#include "framed_body.h"

namespace corvane::bridge {
namespace {

// What `save_download` would get from `payload`: "filename|b1,b2,..." or the message.
std::string save_arguments(const Payload& payload) {
  // Decodes against the save_download parameter list. A failure becomes its message, so each case
  // compares a single string. Success is the filename, then each byte followed by a comma:
  // [104,105] gives "a.txt|104,105,".
  auto arguments = args::decode(kSaveDownloadArgs, payload);
  if (!arguments) return arguments.error();
  std::string out = arguments->filename + "|";
  for (const std::uint8_t b : arguments->bytes.bytes()) out += std::to_string(b) + ",";
  return out;
}

// The text is not parsed here. Broken JSON shows up later as an error from decode.
std::string from_json(const std::string& json) { return save_arguments(Payload::json(json)); }

// The exact prefix a page sees when the filename argument fails.
std::string filename_error(const std::string& reason) {
  return "invalid args `filename` for command `save_download`: " + reason;
}
std::string bytes_error(const std::string& reason) {
  return "invalid args `bytes` for command `save_download`: " + reason;
}

TEST(SaveDownloadArgs, JsonPayloads) {
  struct Case {
    std::string json;
    std::string expected;
  };
  // Wrong-typed values are quoted in the message: integers and booleans in backticks, strings with
  // escapes. Maps, sequences and null carry no value.
  const std::vector<Case> cases = {
      {R"({"filename":"a.txt","bytes":[104,105]})", "a.txt|104,105,"},
      {R"({"bytes":[0,255],"filename":"b"})", "b|0,255,"},
      {R"({"filename":"e","bytes":[]})", "e|"},
      {R"( { "filename" : "sp" , "bytes" : [ 1 , 2 ] , "extra": {"x":[1.5]} } )", "sp|1,2,"},
      {R"({"filename":"\u0161\"q","bytes":[7]})", "\xc5\xa1\"q|7,"},
      {R"({"\u0066ilename":"escaped key","bytes":[1]})", "escaped key|1,"},
      // Missing keys, in parameter order.
      {R"({})", filename_error("command save_download missing required key filename")},
      {R"({"bytes":[1]})", filename_error("command save_download missing required key filename")},
      {R"({"filename":"a"})", bytes_error("command save_download missing required key bytes")},
      {R"({"Filename":"a","bytes":[1]})",
       filename_error("command save_download missing required key filename")},
      {R"([1,2])", filename_error("command save_download missing required key filename")},
      {R"(null)", filename_error("command save_download missing required key filename")},
      {R"("text")", filename_error("command save_download missing required key filename")},
      // filename of the wrong type.
      {R"({"filename":5,"bytes":[]})", filename_error("invalid type: integer `5`, expected a string")},
      {R"({"filename":-5,"bytes":[]})", filename_error("invalid type: integer `-5`, expected a string")},
      {R"({"filename":null,"bytes":[]})", filename_error("invalid type: null, expected a string")},
      {R"({"filename":true,"bytes":[]})",
       filename_error("invalid type: boolean `true`, expected a string")},
      {R"({"filename":false,"bytes":[]})",
       filename_error("invalid type: boolean `false`, expected a string")},
      {R"({"filename":1.5,"bytes":[]})",
       filename_error("invalid type: floating point `1.5`, expected a string")},
      {R"({"filename":{},"bytes":[]})", filename_error("invalid type: map, expected a string")},
      {R"({"filename":["a"],"bytes":[]})", filename_error("invalid type: sequence, expected a string")},
      // bytes elements.
      {R"({"filename":"a","bytes":[256]})", bytes_error("invalid value: integer `256`, expected u8")},
      {R"({"filename":"a","bytes":[1,2,-1]})", bytes_error("invalid value: integer `-1`, expected u8")},
      {R"({"filename":"a","bytes":[1.5]})",
       bytes_error("invalid type: floating point `1.5`, expected u8")},
      {R"({"filename":"a","bytes":[1.0]})",
       bytes_error("invalid type: floating point `1.0`, expected u8")},
      {R"({"filename":"a","bytes":[1e2]})",
       bytes_error("invalid type: floating point `100.0`, expected u8")},
      {R"({"filename":"a","bytes":[-0]})",
       bytes_error("invalid type: floating point `-0.0`, expected u8")},
      {R"({"filename":"a","bytes":[18446744073709551615]})",
       bytes_error("invalid value: integer `18446744073709551615`, expected u8")},
      {R"({"filename":"a","bytes":[-9223372036854775808]})",
       bytes_error("invalid value: integer `-9223372036854775808`, expected u8")},
      {R"({"filename":"a","bytes":[100000000000000000000]})",
       bytes_error("invalid type: floating point `100000000000000000000.0`, expected u8")},
      {R"({"filename":"a","bytes":["a"]})", bytes_error("invalid type: string \"a\", expected u8")},
      {R"({"filename":"a","bytes":[true]})", bytes_error("invalid type: boolean `true`, expected u8")},
      {R"({"filename":"a","bytes":[null]})", bytes_error("invalid type: null, expected u8")},
      {R"({"filename":"a","bytes":[[1]]})", bytes_error("invalid type: sequence, expected u8")},
      {R"({"filename":"a","bytes":[{}]})", bytes_error("invalid type: map, expected u8")},
      // bytes not an array.
      {R"({"filename":"a","bytes":"abc"})",
       bytes_error("invalid type: string \"abc\", expected a sequence")},
      {R"({"filename":"a","bytes":{"0":1}})", bytes_error("invalid type: map, expected a sequence")},
      {R"({"filename":"a","bytes":null})", bytes_error("invalid type: null, expected a sequence")},
      {R"({"filename":"a","bytes":7})", bytes_error("invalid type: integer `7`, expected a sequence")},
  };
  // Each case's JSON is printed on failure.
  for (const Case& c : cases) EXPECT_EQ(from_json(c.json), c.expected) << c.json;
}

// Whitespace of any JSON kind may sit around the elements. Every digit count from one to four
// takes the same path, down to the range check.
TEST(SaveDownloadArgs, PlainAndUnusualByteArraysDecodeAlike) {
  struct Case {
    std::string array;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"[0,9,10,99,100,199,200,255]", "x|0,9,10,99,100,199,200,255,"},
      {"[ ]", "x|"},
      {"[\n 1 ,\t2\r\n, 3 ]", "x|1,2,3,"},
      {"[1, 2, 256]", bytes_error("invalid value: integer `256`, expected u8")},
      {"[1000]", bytes_error("invalid value: integer `1000`, expected u8")},
      {"[2550]", bytes_error("invalid value: integer `2550`, expected u8")},
      {"[1,-0]", bytes_error("invalid type: floating point `-0.0`, expected u8")},
      {"[5,2.50]", bytes_error("invalid type: floating point `2.5`, expected u8")},
      {"[7,1E1]", bytes_error("invalid type: floating point `10.0`, expected u8")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(from_json(R"({"filename":"x","bytes":)" + c.array + "}"), c.expected) << c.array;
  }
  // Not JSON at all: the text is refused as a whole, never a crash or a decoded value.
  for (const char* array : {"[1,]", "[01]", "[1 2]", "[+1]", "[1,,2]", "[1", "[0x10]"}) {
    EXPECT_TRUE(from_json(R"({"filename":"x","bytes":)" + std::string(array) + "}")
                    .starts_with(filename_error("invalid JSON at byte ")))
        << array;
  }
}

TEST(SaveDownloadArgs, StringsInMessagesAreQuotedAndEscaped) {
  EXPECT_EQ(from_json(R"({"filename":"a","bytes":["q\"\\\n\t\u0001é"]})"),
            bytes_error("invalid type: string \"q\\\"\\\\\\n\\t\\u{1}é\", expected u8"));
}

TEST(SaveDownloadArgs, BrokenJsonIsAnArgumentErrorNotACrash) {
  // Truncated text and an empty body both end in an argument error rather than a partial decode.
  for (const std::string& json : {std::string("{\"filename\":"), std::string("{\"filename\":\"a\",\"bytes\":[1,"),
                                 std::string(""), std::string("{\"filename\":\"unterminated")}) {
    const std::string message = from_json(json);
    EXPECT_TRUE(message.starts_with("invalid args `")) << json << " -> " << message;
  }
}

// A raw byte payload has no keys, so the first parameter, filename, fails with a message naming
// the bytes payload.
TEST(SaveDownloadArgs, RawBytePayloadHasNoNamedArguments) {
  const std::uint8_t raw[] = {1, 2, 3};
  EXPECT_EQ(save_arguments(Payload::raw_bytes(ByteBuffer::copy_of(raw))),
            filename_error("command save_download expected a value for key filename but the IPC "
                           "call used a bytes payload"));
}

// A body refused by from_body is reported with a "body: " prefix, so a framing failure cannot pass
// for an argument error.
std::string from_framed(const std::string& json,
                        const std::vector<std::pair<std::string, std::string>>& members) {
  auto payload = Payload::from_body(kArgsWithBytesContentType, framed_body(json, members));
  if (!payload) return "body: " + payload.error();
  return save_arguments(*payload);
}

// A byte member supplies the bytes argument directly, one number per byte: "\x00\xff\x10" gives
// 0,255,16.
TEST(SaveDownloadArgs, ByteMembersReadAsArraysOfNumbers) {
  EXPECT_EQ(from_framed(R"({"filename":"a.bin"})", {{"bytes", std::string("\x00\xff\x10", 3)}}),
            "a.bin|0,255,16,");
  EXPECT_EQ(from_framed(R"({"filename":"empty"})", {{"bytes", ""}}), "empty|");
  // A byte member where a string is wanted is a sequence, as its JSON form would be.
  EXPECT_EQ(from_framed(R"({})", {{"filename", "abc"}, {"bytes", "x"}}),
            filename_error("invalid type: sequence, expected a string"));
  EXPECT_EQ(from_framed(R"({"filename":"a"})", {}),
            bytes_error("command save_download missing required key bytes"));
  // The JSON text is the last part of the body and may hold anything JSON holds.
  EXPECT_EQ(from_framed(R"({"filename":"n","note":[1,{"x":"}"}]})", {{"bytes", "\x01"}}), "n|1,");
}

// 100000 elements, where element i is i % 256. A comma follows every element but the last.
TEST(SaveDownloadArgs, LargeArraysDecodeCompletely) {
  std::string json = R"({"filename":"big","bytes":[)";
  for (int i = 0; i < 100000; ++i) json += std::to_string(i % 256) + (i + 1 < 100000 ? "," : "");
  json += "]}";
  const Payload payload = Payload::json(json);
  auto arguments = args::decode(kSaveDownloadArgs, payload);
  ASSERT_TRUE(arguments.ok()) << arguments.error();
  const auto bytes = arguments->bytes.bytes();
  ASSERT_EQ(bytes.size(), 100000U);
  // ASSERT stops at the first wrong byte instead of reporting thousands.
  for (std::size_t i = 0; i < 100000; ++i) ASSERT_EQ(bytes[i], i % 256) << i;
}

// Numbers are printed with the shortest digits that give the same double, never with an exponent
// and always with a fractional part. So 1e21 prints as 22 digits and ".0", and 1e-7 as 0.0000001.
TEST(FloatText, ShortestDigitsWithoutExponent) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{1.5, "1.5"},
                                         {1.0, "1.0"},
                                         {-0.0, "-0.0"},
                                         {0.0, "0.0"},
                                         {100.0, "100.0"},
                                         {0.1, "0.1"},
                                         {1e-7, "0.0000001"},
                                         {123.456, "123.456"},
                                         {-2.5e-3, "-0.0025"},
                                         {1e21, "1000000000000000000000.0"}}) {
    EXPECT_EQ(float_text(c.value), c.text);
  }
}

}  // namespace
}  // namespace corvane::bridge
