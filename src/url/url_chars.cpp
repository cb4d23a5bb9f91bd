#include "url/url_chars.h"

#include <cstddef>

namespace corvane::url::detail {
namespace {

// What a lead byte allows: the sequence length, and the range of the second
// byte, which rules out overlongs, surrogates and values above U+10FFFF.
struct Lead {
  std::size_t length = 0;  // 0: not a lead byte
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};

Lead read_lead(unsigned char lead) {
  Lead result;
  if (lead < 0x80) {
    result.length = 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    result.length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    result.length = 3;
    if (lead == 0xE0) {
      result.low = 0xA0;
    }
    if (lead == 0xED) {
      result.high = 0x9F;
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    result.length = 4;
    if (lead == 0xF0) {
      result.low = 0x90;
    }
    if (lead == 0xF4) {
      result.high = 0x8F;
    }
  }
  return result;
}

// How many bytes at `i` continue a valid sequence: its length when the
// sequence is complete, otherwise the "maximal subpart" (at least 1) that a
// decoder replaces with one U+FFFD.
std::size_t valid_prefix(std::string_view s, std::size_t i, bool& complete) {
  Lead lead = read_lead(static_cast<unsigned char>(s[i]));
  complete = false;
  if (lead.length == 0) {
    return 1;
  }
  std::size_t k = 1;
  for (; k < lead.length && i + k < s.size(); ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if (b < lead.low || b > lead.high) {
      break;
    }
    lead.low = 0x80;
    lead.high = 0xBF;
  }
  complete = k == lead.length;
  return k;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    bool complete = false;
    i += valid_prefix(s, i, complete);
    if (!complete) {
      return false;
    }
  }
  return true;
}

std::string to_valid_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  std::size_t i = 0;
  while (i < s.size()) {
    bool complete = false;
    std::size_t length = valid_prefix(s, i, complete);
    if (complete) {
      out.append(s.substr(i, length));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    i += length;
  }
  return out;
}

}  // namespace corvane::url::detail
