// The encode sets, checked character by character against their listed
// members, and percent-decoding of well- and ill-formed escapes.

#include <gtest/gtest.h>

#include <string>

#include "url/percent_encoding.h"
#include "url/url_search_params.h"

namespace corvane::url {
namespace {

// Printable ASCII characters each set adds to the C0 control set.
struct SetMembers {
  // The set whose printable members are being checked.
  EncodeSet set;
  // Exactly the printable characters expected in `set`. Any character missing here, or any extra
  // one in the set, fails the loop below.
  std::string extra;
};

TEST(EncodeSets, PrintableMembersAreExactlyTheListedOnes) {
  const SetMembers sets[] = {
      {EncodeSet::C0Control, ""},
      {EncodeSet::Fragment, " \"<>`"},
      {EncodeSet::Query, " \"#<>"},
      {EncodeSet::SpecialQuery, " \"#<>'"},
      {EncodeSet::Path, " \"#<>?^`{}"},
      {EncodeSet::Userinfo, " \"#<>?^`{}/:;=@[\\]|"},
      {EncodeSet::Component, " \"#<>?^`{}/:;=@[\\]|$%&+,"},
      {EncodeSet::FormUrlencoded, " \"#<>?^`{}/:;=@[\\]|$%&+,!'()~"},
  };
  for (const SetMembers& s : sets) {
    // 0x20 to 0x7E runs from space to '~', every printable ASCII character. Each character's
    // membership must equal whether it appears in `extra`.
    for (unsigned c = 0x20; c < 0x7F; ++c) {
      bool listed = s.extra.find(static_cast<char>(c)) != std::string::npos;
      EXPECT_EQ(in_encode_set(static_cast<unsigned char>(c), s.set), listed)
          << "set " << static_cast<int>(s.set) << " char '" << static_cast<char>(c) << "'";
    }
    // C0 controls, DEL and every non-ASCII byte are in every set.
    for (unsigned c : {0x00u, 0x1Fu, 0x7Fu, 0x80u, 0xFFu}) {
      EXPECT_TRUE(in_encode_set(static_cast<unsigned char>(c), s.set)) << c;
    }
  }
}

TEST(PercentEncode, EncodesUtf8BytesInUpperCaseHex) {
  EXPECT_EQ(percent_encode("Say what\xE2\x80\xBD", EncodeSet::Userinfo), "Say%20what%E2%80%BD");
  EXPECT_EQ(percent_encode("a b+c", EncodeSet::Component), "a%20b%2Bc");
  // The form set adds '~', so it becomes %7E. Space is written as '+', so a literal '+' must be
  // escaped as %2B to stay distinct from a space.
  EXPECT_EQ(percent_encode("a b+c~", EncodeSet::FormUrlencoded), "a+b%2Bc%7E");  // space as '+'
  EXPECT_EQ(percent_encode(std::string("\0\x7F", 2), EncodeSet::C0Control), "%00%7F");
  // The Path set has no '%', so the trailing '%' passes through even though it starts no valid
  // escape.
  EXPECT_EQ(percent_encode("100%", EncodeSet::Path), "100%");  // '%' only in component sets
}

TEST(PercentDecode, DecodesOnlyCompleteEscapes) {
  // In the first case, %25 decodes to '%', "%s" lacks two hex digits and "%1G" has a non-hex
  // digit, so both stay as written. In "%%41" the first '%' is kept and %41 gives 'A'.
  const std::pair<std::string, std::string> cases[] = {
      {"%25%s%1G", "%%s%1G"},
      {"%41%42c", "ABc"},
      {"%e2%80%bd", "\xE2\x80\xBD"},
      {"%", "%"},
      {"%4", "%4"},
      {"a%", "a%"},
      {"%%41", "%A"},
      {"%00", std::string(1, '\0')},
      {"", ""},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(percent_decode(input), expected) << input;
  }
}

TEST(FormUrlencoded, ParsesAndSerialisesLikeSearchParams) {
  // '+' becomes a space and the empty piece between "&&" is skipped. "d" has no '=' and gets an
  // empty value. "e" splits at its first '=' only, then %3D decodes while %zz stays. "=f" has an
  // empty name, and %FF alone is invalid UTF-8 and decodes to EF BF BD.
  FormEntries entries = parse_form_urlencoded("a=b+c&&d&e=%3D%zz&=f&%FF=1");
  const FormEntries expected = {
      {"a", "b c"}, {"d", ""}, {"e", "=%zz"}, {"", "f"}, {"\xEF\xBF\xBD", "1"}};
  EXPECT_EQ(entries, expected);
  // Re-encoding escapes the '=' inside a value as %3D and the '%' left from "%zz" as %25.
  EXPECT_EQ(serialize_form_urlencoded(entries), "a=b+c&d=&e=%3D%25zz&=f&%EF%BF%BD=1");
}

}  // namespace
}  // namespace corvane::url
