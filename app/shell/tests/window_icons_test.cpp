/*
 * Samples single pixels of both icons to check size, transparency, tile colour and the shared
 * mark, with no stored picture to compare against.
 */
#include "app/shell/window_icons.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace wendivalo::app {
namespace {

// Rows follow one another at four bytes a pixel: (128, 20) starts at byte (20 * 256 + 128) * 4 =
// 20992.
const std::uint8_t* pixel(const platform::WindowIcon& icon, std::uint32_t x, std::uint32_t y) {
  return &icon.rgba[(std::size_t{y} * icon.width + x) * 4];
}

// Runs from 0 to 765, alpha left out. The dark tile gives 24 + 27 + 33 = 84, the light one 733.
int brightness(const std::uint8_t* p) { return p[0] + p[1] + p[2]; }

TEST(window_icon_for_theme, gives_a_dark_and_a_light_tile_of_256_with_alpha) {
  const platform::WindowIcon& dark = window_icon_for_theme(true);
  const platform::WindowIcon& light = window_icon_for_theme(false);
  for (const platform::WindowIcon* icon : {&dark, &light}) {
    EXPECT_EQ(icon->width, 256u);
    EXPECT_EQ(icon->height, 256u);
    ASSERT_EQ(icon->rgba.size(), 256u * 256u * 4u);
    EXPECT_EQ(pixel(*icon, 0, 0)[3], 0) << "transparent outside the rounded corner";
    EXPECT_EQ(pixel(*icon, 255, 255)[3], 0);
    EXPECT_EQ(pixel(*icon, 128, 20)[3], 255) << "opaque on the tile";
  }
  // The tile's own colour, away from the mark.
  EXPECT_LT(brightness(pixel(dark, 40, 128)), 150);
  EXPECT_GT(brightness(pixel(light, 40, 128)), 600);
  // The same mark on both: the dot's centre.
  EXPECT_EQ(brightness(pixel(dark, 128, 170)), brightness(pixel(light, 128, 170)));
  EXPECT_FALSE(dark == light);
}

}  // namespace
}  // namespace wendivalo::app
