/*
 * Builds ByteBuffers whose data is followed by kPadding zero bytes, either by copying into a new
 * malloc block or by taking over the caller's block when it has enough slack after `size`.
 */
#include "bridge/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace corvane::bridge {

ByteBuffer ByteBuffer::copy_of(std::span<const std::uint8_t> bytes) {
  // An empty input still gets a 64-byte block, all of it zeroed padding.
  void* memory = std::malloc(bytes.size() + kPadding);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  Owner owner(static_cast<char*>(memory), std::free);
  if (!bytes.empty()) {
    std::memcpy(owner.get(), bytes.data(), bytes.size());
  }
  std::memset(owner.get() + bytes.size(), 0, kPadding);
  return ByteBuffer(std::move(owner), bytes.size());
}

ByteBuffer ByteBuffer::copy_of(std::string_view text) {
  return copy_of(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

ByteBuffer ByteBuffer::adopt(void* data, std::size_t size, std::size_t capacity,
                             void (*release)(void*)) {
  Owner owner(static_cast<char*>(data), release);
  // capacity - size is computed only once capacity >= size, so it cannot wrap; with size 100 and
  // capacity 150, 50 spare bytes fall short, so the bytes are copied and `owner` releases the
  // original on return.
  if (data == nullptr || capacity < size || capacity - size < kPadding) {
    return copy_of(std::span(static_cast<const std::uint8_t*>(data), data ? size : 0));
  }
  std::memset(owner.get() + size, 0, kPadding);
  return ByteBuffer(std::move(owner), size);
}

}  // namespace corvane::bridge
