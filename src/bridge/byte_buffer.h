#pragma once

// An owned byte buffer with zeroed slack after its end, so the JSON parser can
// read its SIMD blocks past the last byte without a copy. Move-only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace corvane::bridge {

class ByteBuffer {
 public:
  // Slack the JSON parser needs after the data (simdjson's padding).
  static constexpr std::size_t kPadding = 64;

  ByteBuffer() = default;

  // A padded copy of `bytes`. Throws std::bad_alloc like any allocation.
  static ByteBuffer copy_of(std::span<const std::uint8_t> bytes);
  static ByteBuffer copy_of(std::string_view text);

  // Takes over `data`, which `release` frees. When fewer than kPadding bytes
  // follow `size` within `capacity`, the bytes are copied into a padded buffer
  // and `data` is released at once.
  static ByteBuffer adopt(void* data, std::size_t size, std::size_t capacity,
                          void (*release)(void*));

  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view text() const { return {data_.get(), size_}; }
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(data_.get()), size_};
  }

 private:
  using Owner = std::unique_ptr<char, void (*)(void*)>;
  ByteBuffer(Owner data, std::size_t size) : data_(std::move(data)), size_(size) {}

  Owner data_{nullptr, [](void*) {}};
  std::size_t size_ = 0;
};

}  // namespace corvane::bridge
