#pragma once

// An argument object with byte members beside its JSON text, framed as the
// page-script API sends it (application/x-corvane-args).

#include <string>
#include <utility>
#include <vector>

#include "bridge/payload.h"

namespace corvane::bridge {

inline ByteBuffer framed_body(const std::string& json,
                              const std::vector<std::pair<std::string, std::string>>& members) {
  std::string body;
  const auto u32 = [&body](std::size_t n) {
    for (int shift = 0; shift < 32; shift += 8) body += static_cast<char>((n >> shift) & 0xff);
  };
  u32(json.size());
  for (const auto& [key, content] : members) {
    u32(key.size());
    body += key;
    u32(content.size());
    body += content;
  }
  body += json;
  return ByteBuffer::copy_of(body);
}

inline Payload framed(const std::string& json,
                      const std::vector<std::pair<std::string, std::string>>& members) {
  return Payload::from_body(kArgsWithBytesContentType, framed_body(json, members)).value();
}

}  // namespace corvane::bridge
