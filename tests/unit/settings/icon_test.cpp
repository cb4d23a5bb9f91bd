#include "settings/icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace corvane::settings {
namespace {

std::array<int, 4> pixel(const Icon& icon, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * icon.width + x) * 4;
  return {icon.rgba[at], icon.rgba[at + 1], icon.rgba[at + 2], icon.rgba[at + 3]};
}

constexpr std::array<int, 4> kViolet{0x5A, 0x4F, 0xE5, 255};
constexpr std::array<int, 4> kWhite{255, 255, 255, 255};

TEST(Icon, DefaultIconIsA32PixelRgbaImage) {
  const Icon icon = render_icon(32);
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  EXPECT_EQ(icon.rgba.size(), 4096u);
}

TEST(Icon, VioletPlateFillsTheMiddleWithAWhiteGridAtItsCentre) {
  const Icon icon = render_icon(32);
  // Outside the middle 26 x 26 the field is transparent.
  for (int i = 0; i < 32; ++i) {
    for (int edge : {0, 1, 2, 29, 30, 31}) {
      EXPECT_EQ(pixel(icon, edge, i)[3], 0) << edge << "," << i;
      EXPECT_EQ(pixel(icon, i, edge)[3], 0) << i << "," << edge;
    }
  }
  // Rounded corners: the plate's corner pixel is not fully covered.
  EXPECT_LT(pixel(icon, 3, 3)[3], 255);
  // Edges of the plate, away from the corners, and the gaps of the grid are violet.
  for (auto [x, y] : {std::pair{3, 16}, {28, 16}, {16, 3}, {16, 28}, {15, 12}, {16, 16}, {12, 16}}) {
    EXPECT_EQ(pixel(icon, x, y), kViolet) << x << "," << y;
  }
  // The centre of each of the four tiles is white.
  for (auto [x, y] : {std::pair{12, 12}, {19, 12}, {12, 19}, {19, 19}}) {
    EXPECT_EQ(pixel(icon, x, y), kWhite) << x << "," << y;
  }
}

TEST(Icon, LargerSizesDrawTheSamePicture) {
  const Icon small = render_icon(32);
  const Icon large = render_icon(128);
  ASSERT_EQ(large.rgba.size(), 128u * 128u * 4u);
  // Away from any edge of the artwork (a pixel equal to its eight neighbours),
  // the 32-pixel icon matches the centre of the same spot at 128 pixels.
  int compared = 0;
  for (int y = 1; y < 31; ++y) {
    for (int x = 1; x < 31; ++x) {
      const auto expected = pixel(small, x, y);
      bool uniform = true;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) uniform = uniform && pixel(small, x + dx, y + dy) == expected;
      }
      if (!uniform) continue;
      ++compared;
      EXPECT_EQ(pixel(large, x * 4 + 2, y * 4 + 2), expected) << x << "," << y;
    }
  }
  EXPECT_GT(compared, 300);
}

}  // namespace
}  // namespace corvane::settings

namespace corvane::settings {
namespace {

// The packaged 32-pixel icon is the default window icon, pixel for pixel
// (icons/make-icons.sh draws both from the same code).
TEST(Icon, PackagedIconMatchesTheDefaultWindowIcon) {
  const std::string command =
      std::string("convert '") + CORVANE_ICONS_DIR + "/32x32.png' -depth 8 rgba:- 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::uint8_t> pixels;
  std::uint8_t buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    pixels.insert(pixels.end(), buffer, buffer + got);
  }
  ASSERT_EQ(pclose(pipe), 0) << "ImageMagick's convert is needed";
  EXPECT_EQ(pixels, render_icon(32).rgba);
}

}  // namespace
}  // namespace corvane::settings
