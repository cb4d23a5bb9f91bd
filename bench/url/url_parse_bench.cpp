// Parsing speed on a few thousand realistic addresses: what the shell sees
// on navigation (absolute https addresses with paths, queries and
// fragments), relative references resolved against a page, and the odd
// internationalised or IP-literal host. The list is generated, so runs
// are comparable across machines and changes.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "url/url.h"

namespace {

using corvane::url::Url;

// A small deterministic generator so the list is the same on every run.
class Sequence {
 public:
  // Advances the state and reduces its high bits modulo bound, so results lie in [0, bound). bound
  // must not be zero.
  std::size_t next(std::size_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>(state_ >> 33) % bound;
  }
  // N is deduced from the array type, so this only accepts real arrays and can never pick past the
  // end.
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[next(N)];
  }

 private:
  // Every Sequence starts from this same state, so each generator that creates its own Sequence
  // produces the same list on every call.
  unsigned long long state_ = 0x5eed;
};

// The list mixes plain, upper-case, IPv4, IPv6, non-ASCII, punycode, single-label and trailing-dot
// hosts.
const char* const kHosts[] = {"app.corvane.example",
                              "www.example.com",
                              "cdn.static.example.net",
                              "api.example.org",
                              "EXAMPLE.com",
                              "sub.domain.example.co.uk",
                              "localhost",
                              "127.0.0.1",
                              "[::1]",
                              "[2001:db8::8a2e:370:7334]",
                              "b\u00FCcher.example",
                              "\xE2\x98\x95.example",
                              "xn--nxasmq6b.example",
                              "192.168.0.10",
                              "intranet",
                              "example.com."};
// The empty segment produces "//" in a path, and ".." and "." exercise dot-segment handling.
const char* const kSegments[] = {
    "",      "index.html",  "api",        "v2",     "users",     "12345",         "settings",
    "a%20b", "docs",        "search",     "static", "js",        "app.3f9a1c.js", "..",
    ".",     "caf\xC3\xA9", "with space", "img",    "photo.jpg", "download"};
const char* const kKeys[] = {"q", "page", "utm_source", "id", "lang", "sort", "redirect", "token"};
const char* const kValues[] = {
    "1",           "en-GB", "newsletter", "a+b", "%E2%9C%93", "https%3A%2F%2Fx.example%2F",
    "caf\xC3\xA9", "x y",   "",           "desc"};
// Three of the seven entries are empty, so about three addresses in seven get no fragment.
const char* const kFragments[] = {"", "", "", "top", "section-2", "/route/inner", "L10-L20"};

// Joins pieces by appending (g++ 12 at -O3 warns falsely on "literal" + string).
std::string concat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) {
    out += piece;
  }
  return out;
}

std::string make_path(Sequence& seq) {
  std::string path;
  // The count is evaluated once, giving 1 to 5 segments. Each segment is preceded by '/'.
  for (std::size_t i = 0, n = 1 + seq.next(5); i < n; ++i) {
    path += '/';
    path += seq.pick(kSegments);
  }
  return path;
}

std::string make_query(Sequence& seq) {
  std::string query;
  // Gives 0 to 3 pairs, so some addresses have no query at all.
  for (std::size_t i = 0, n = seq.next(4); i < n; ++i) {
    query += i == 0 ? '?' : '&';
    query += seq.pick(kKeys);
    query += '=';
    query += seq.pick(kValues);
  }
  return query;
}

std::vector<std::string> absolute_addresses(std::size_t count) {
  // https appears three times, so about 3 in 8 addresses use it.
  const char* const schemes[] = {"https", "https", "https",   "http",
                                 "wss",   "file",  "corvane", "mailto"};
  Sequence seq;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    std::string scheme = seq.pick(schemes);
    std::string address;
    if (scheme == "mailto") {
      address = concat({"mailto:someone@", seq.pick(kHosts), make_query(seq)});
    } else if (scheme == "file") {
      address = concat({"file://", make_path(seq)});
    } else {
      address = concat({scheme, "://"});
      // About 1 address in 20 gets userinfo, and about 1 in 6 gets a port between 1 and 65535.
      if (seq.next(20) == 0) {
        address += "user:secret@";
      }
      address += seq.pick(kHosts);
      if (seq.next(6) == 0) {
        address += concat({":", std::to_string(1 + seq.next(65535))});
      }
      address += make_path(seq) + make_query(seq);
    }
    std::string fragment = seq.pick(kFragments);
    if (!fragment.empty()) {
      address += concat({"#", fragment});
    }
    out.push_back(address);
  }
  return out;
}

std::vector<std::string> relative_references(std::size_t count) {
  Sequence seq;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    // Each of the six reference shapes is chosen with equal odds.
    switch (seq.next(6)) {
      case 0:
        // Dropping the leading '/' makes the path relative to the base's folder.
        out.push_back(make_path(seq).substr(1) + make_query(seq));
        break;  // "a/b?x"
      case 1:
        out.push_back(make_path(seq) + make_query(seq));
        break;  // "/a/b?x"
      case 2:
        out.push_back(concat({"..", make_path(seq)}));
        break;
      case 3:
        out.push_back(concat({"//", seq.pick(kHosts), make_path(seq)}));
        break;
      case 4:
        out.push_back(concat({"#", seq.pick(kFragments)}));
        break;
      default:
        out.push_back(make_query(seq).empty() ? "?" : make_query(seq));
        break;
    }
  }
  return out;
}

std::size_t total_bytes(const std::vector<std::string>& inputs) {
  std::size_t bytes = 0;
  for (const std::string& s : inputs) {
    bytes += s.size();
  }
  return bytes;
}

// BM_ParseAbsolute, BM_ParseAndSerialise and BM_ValidShare each regenerate this same list of 4000
// absolute addresses.
constexpr std::size_t kCount = 4000;

void BM_ParseAbsolute(benchmark::State& state) {
  const std::vector<std::string> inputs = absolute_addresses(kCount);
  for (auto _ : state) {
    for (const std::string& input : inputs) {
      std::optional<Url> url = corvane::url::parse(input);
      benchmark::DoNotOptimize(url);
    }
  }
  // Items are addresses and bytes are input characters, so both per-address and per-byte rates are
  // reported.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(inputs)));
}
BENCHMARK(BM_ParseAbsolute);

void BM_ResolveRelative(benchmark::State& state) {
  const std::vector<std::string> inputs = relative_references(kCount);
  // Parsed once, outside the timed loop, so only the resolution of each reference is measured.
  const Url base =
      *corvane::url::parse("https://app.corvane.example/workspace/projects/42/view?tab=files#top");
  for (auto _ : state) {
    for (const std::string& input : inputs) {
      std::optional<Url> url = corvane::url::parse(input, &base);
      benchmark::DoNotOptimize(url);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(inputs)));
}
BENCHMARK(BM_ResolveRelative);

void BM_ParseAndSerialise(benchmark::State& state) {
  const std::vector<std::string> inputs = absolute_addresses(kCount);
  for (auto _ : state) {
    for (const std::string& input : inputs) {
      std::optional<Url> url = corvane::url::parse(input);
      if (url) {
        // Serialising each result adds the cost of building the string to the cost of parsing.
        std::string href = url->href();
        benchmark::DoNotOptimize(href);
      }
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
}
BENCHMARK(BM_ParseAndSerialise);

// Checks the list parses at all, so a broken generator can't make the
// figures look good: prints how many of the addresses are valid.
void BM_ValidShare(benchmark::State& state) {
  const std::vector<std::string> inputs = absolute_addresses(kCount);
  std::size_t valid = 0;
  for (auto _ : state) {
    // Reset on every iteration, so the counter shows a single pass over the list.
    valid = 0;
    for (const std::string& input : inputs) {
      valid += corvane::url::parse(input).has_value() ? 1 : 0;
    }
  }
  state.counters["valid"] = static_cast<double>(valid);
  state.counters["total"] = static_cast<double>(inputs.size());
}
// A single iteration is enough, because this benchmark reports a count rather than a time.
BENCHMARK(BM_ValidShare)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
