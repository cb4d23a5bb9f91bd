// Decoding throughput of `save_download` payloads through the bridge's real
// argument decoder (which checks the whole JSON text as it decodes): a `bytes` member written as a JSON array of numbers (MB/s
// of JSON text), and the same content as a raw byte member.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bridge/payload.h"
#include "bridge/save_download_args.h"

namespace {

using corvane::bridge::ByteBuffer;
using corvane::bridge::Payload;

// The fixed seed 7 gives the same content on every run; the cast keeps only the low 8 bits of each
// 32-bit draw.
std::vector<std::uint8_t> random_content(std::size_t size) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

std::string json_payload(const std::vector<std::uint8_t>& content) {
  std::string json = R"({"filename":"content.bin","bytes":[)";
  // Each byte needs at most three digits plus a comma, so 4 characters per byte, plus 64 for the
  // wrapper, avoids regrowth. For example, {7, 255} becomes
  // {"filename":"content.bin","bytes":[7,255]}.
  json.reserve(content.size() * 4 + 64);
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (i != 0) json += ',';
    json += std::to_string(content[i]);
  }
  return json + "]}";
}

void BM_DecodeJsonByteArray(benchmark::State& state) {
  const auto content = random_content(static_cast<std::size_t>(state.range(0)));
  const Payload payload = Payload::json(json_payload(content));
  for (auto _ : state) {
    auto arguments = corvane::bridge::args::decode(corvane::bridge::kSaveDownloadArgs, payload);
    // A size mismatch counts as a failure too, so a decoder that silently drops numbers cannot
    // report a fast time.
    if (!arguments || arguments->bytes.bytes().size() != content.size()) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(arguments->bytes.bytes().data());
  }
  // Throughput is measured over the JSON text, not the content. Random bytes average about 3.6
  // characters each, so the text is several times larger than the content.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(payload.json_text().size()));
  state.counters["json_bytes"] = static_cast<double>(payload.json_text().size());
}
BENCHMARK(BM_DecodeJsonByteArray)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_DecodeRawByteMember(benchmark::State& state) {
  const auto content = random_content(static_cast<std::size_t>(state.range(0)));
  const std::string json = R"({"filename":"content.bin"})";
  std::string body;
  // Appends n as four bytes, least significant first. For example, 26, the length of the JSON
  // here, becomes 1A 00 00 00.
  const auto u32 = [&body](std::size_t n) {
    for (int shift = 0; shift < 32; shift += 8) body += static_cast<char>((n >> shift) & 0xff);
  };
  // The body built here is: JSON length, member-name length, the name "bytes", content length, the
  // content, then the JSON text.
  u32(json.size());
  u32(5);
  body += "bytes";
  u32(content.size());
  body.append(content.begin(), content.end());
  body += json;
  for (auto _ : state) {
    // The body is copied into a fresh payload on every iteration, so that copy is part of the
    // timed cost.
    auto payload = Payload::from_body(corvane::bridge::kArgsWithBytesContentType,
                                      ByteBuffer::copy_of(body));
    auto arguments = corvane::bridge::args::decode(corvane::bridge::kSaveDownloadArgs, *payload);
    if (!arguments) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(arguments->bytes.bytes().data());
  }
  // Only the content bytes count toward throughput; the length fields and the JSON are not
  // included.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(content.size()));
}
BENCHMARK(BM_DecodeRawByteMember)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
