// Request bodies: the three content types and the framing of byte members.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bridge/payload.h"

namespace corvane::bridge {
namespace {

// Encodes n as four bytes, lowest first: shift 0 takes the low byte, so u32(5) is "\x05\0\0\0" and
// u32(258) is "\x02\x01\0\0". The framed bodies below use this for every length.
std::string u32(std::uint32_t n) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xff);
  return out;
}

// The kind is chosen from the content type alone. Parameters after ";" do not matter, and
// "Application/Octet-Stream" is accepted, so the type is compared without regard to case.
TEST(Payload, ContentTypeChoosesTheKind) {
  auto json = Payload::from_body("application/json; charset=UTF-8", ByteBuffer::copy_of("{\"a\":1}"));
  ASSERT_TRUE(json.ok());
  EXPECT_FALSE(json->is_raw_bytes());
  EXPECT_EQ(json->json_text(), "{\"a\":1}");

  auto raw = Payload::from_body("Application/Octet-Stream", ByteBuffer::copy_of("\x01\x02"));
  ASSERT_TRUE(raw.ok());
  EXPECT_TRUE(raw->is_raw_bytes());
  EXPECT_EQ(raw->bytes().size(), 2U);

  // Any other type is refused rather than read as JSON, and so is an empty one.
  EXPECT_FALSE(Payload::from_body("text/plain", ByteBuffer::copy_of("x")).ok());
  EXPECT_FALSE(Payload::from_body("", ByteBuffer::copy_of("x")).ok());
}

TEST(Payload, ByteMembersAreFoundByExactKey) {
  // Layout traced: u32(2) is the length of the JSON text. Then come members, each a key length and
  // key, then a content length and content: 5 "bytes" 3 "abc", then 1 "k" 0 "". The JSON text "{}"
  // comes last.
  const std::string body = u32(2) + u32(5) + "bytes" + u32(3) + "abc" + u32(1) + "k" + u32(0) + "{}";
  auto payload = Payload::from_body(kArgsWithBytesContentType, ByteBuffer::copy_of(body));
  ASSERT_TRUE(payload.ok()) << payload.error();
  EXPECT_EQ(payload->json_text(), "{}");
  ASSERT_NE(payload->byte_member("bytes"), nullptr);
  EXPECT_EQ(payload->byte_member("bytes")->content.size(), 3U);
  ASSERT_NE(payload->byte_member("k"), nullptr);
  EXPECT_TRUE(payload->byte_member("k")->content.empty());
  // Keys are looked up exactly, so a difference in case finds nothing.
  EXPECT_EQ(payload->byte_member("Bytes"), nullptr);
}

// Each body breaks the frame in one way, and a key given twice is refused too.
TEST(Payload, MalformedFramesAreRefused) {
  for (const std::string& body : {
           std::string(),                                     // no length
           u32(10) + "{}",                                    // JSON longer than the body
           u32(2) + u32(5) + "byt" + "{}",                    // key cut short
           u32(2) + u32(1) + "k" + u32(9) + "abc" + "{}",     // content cut short
           u32(2) + u32(1) + "k" + "{}",                      // no content length
           u32(2) + u32(1) + "k" + u32(0) + u32(1) + "k" + u32(0) + "{}",  // key twice
       }) {
    // The body size is printed to tell the cases apart, since the bodies hold unprintable bytes.
    EXPECT_FALSE(Payload::from_body(kArgsWithBytesContentType, ByteBuffer::copy_of(body)).ok())
        << body.size();
  }
}

// adopt keeps the caller's memory when its capacity leaves kPadding bytes after the contents, and
// takes ownership with the given deleter.
TEST(ByteBuffer, AdoptedMemoryIsPaddedOrCopied) {
  char* roomy = static_cast<char*>(std::malloc(4 + ByteBuffer::kPadding));
  std::memcpy(roomy, "abcd", 4);
  const ByteBuffer kept = ByteBuffer::adopt(roomy, 4, 4 + ByteBuffer::kPadding, std::free);
  EXPECT_EQ(kept.data(), roomy);
  EXPECT_EQ(kept.text(), "abcd");
  // The memory came from malloc, so the zero after the four content bytes was written by adopt
  // itself.
  EXPECT_EQ(kept.data()[4], 0);

  char* tight = static_cast<char*>(std::malloc(4));
  std::memcpy(tight, "wxyz", 4);
  // A capacity equal to the size leaves no room for padding, so the contents are copied. Only the
  // text is checked here, not the address.
  const ByteBuffer copied = ByteBuffer::adopt(tight, 4, 4, std::free);
  EXPECT_EQ(copied.text(), "wxyz");
}

}  // namespace
}  // namespace corvane::bridge
