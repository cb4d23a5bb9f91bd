// Saving a download through the store against a plain write(2) of the same
// bytes to the same file system. Prints the median time of each and their
// ratio for 1, 16, 64 and 256 MiB.
//
// Usage: downloads_save_bench [folder]   (default: the working folder)

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "downloads/download_commands.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Answers every folder request with no choice, so a save never waits on a dialog.
class NoPicker : public corvane::downloads::FolderPicker {
 public:
  void pick_folder(corvane::downloads::FolderChoice done) override { done(std::nullopt); }
};

// Wall time in seconds, measured on the steady clock so that clock adjustments cannot distort it.
double seconds_of(const std::function<void()>& step) {
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes the upper middle element. Since the round counts (5 or 15) are odd, this is the true
// median.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void plain_write(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  // O_EXCL makes the open fail if plain.bin already exists, which is why each round removes it
  // afterwards.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::current_path();
  const fs::path home = base / "downloads-bench-home";
  // Clears anything left from an earlier run before the folders are recreated.
  fs::remove_all(home);
  fs::create_directories(home / "Downloads");
  const fs::path folder = home / "Downloads";

  using corvane::downloads::Environment;
  // Only HOME is answered, with the temporary home; every other variable looks unset.
  corvane::downloads::UserFolders folders(
      Environment{[&home](const char* name) -> std::optional<std::string> {
                    if (std::string_view(name) == "HOME") return home.native();
                    return std::nullopt;
                  },
                  [] { return std::optional<std::string>(); }});
  NoPicker picker;
  const corvane::downloads::DownloadContext context{folders, picker, "bench.corvane"};

  std::printf("folder: %s\n", folder.c_str());
  std::printf("%8s %12s %12s %8s\n", "MiB", "store (ms)", "write (ms)", "ratio");
  for (const std::size_t mebibytes : {1, 16, 64, 256}) {
    // The shift turns mebibytes into bytes, so 64 becomes 67108864.
    std::vector<std::uint8_t> bytes(mebibytes << 20);
    // i * 131 wraps to 8 bits, giving non-constant content.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131);
    // Larger sizes get fewer rounds so the whole run stays short.
    const int rounds = mebibytes >= 64 ? 5 : 15;
    std::vector<double> store_times;
    std::vector<double> write_times;
    for (int round = 0; round < rounds; ++round) {
      // Alternate the order so neither side always meets the other's dirty pages.
      const auto store = [&] {
        store_times.push_back(seconds_of([&] {
          if (!corvane::downloads::save_download(context, "bench.bin", bytes).ok()) std::abort();
        }));
        // Removed so the next round saves under the same name into an empty folder.
        fs::remove(folder / "bench.bin");
      };
      const auto plain = [&] {
        write_times.push_back(seconds_of([&] { plain_write(folder / "plain.bin", bytes); }));
        fs::remove(folder / "plain.bin");
      };
      // Even rounds run the store first and odd rounds run the plain write first, so each side
      // goes first equally often.
      if (round % 2 == 0) {
        store();
        plain();
      } else {
        plain();
        store();
      }
    }
    const double store_ms = median(store_times) * 1000;
    const double write_ms = median(write_times) * 1000;
    // A ratio above 1 means the store is slower than a plain write of the same bytes.
    std::printf("%8zu %12.2f %12.2f %8.3f\n", mebibytes, store_ms, write_ms, store_ms / write_ms);
  }
  fs::remove_all(home);
  return 0;
}
