#include "app/shell/window_icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wendivalo::app {
namespace {

struct Rgb {
  double r, g, b;
};

// How much of the pixel at (x, y) lies inside the rounded tile, 0 to 1.
double tile_cover(double x, double y) {
  constexpr double kSize = kWindowIconSize;
  constexpr double kRadius = 56;
  const double cx = std::clamp(x, kRadius, kSize - kRadius);
  const double cy = std::clamp(y, kRadius, kSize - kRadius);
  const double outside = std::hypot(x - cx, y - cy) - kRadius;
  return std::clamp(0.5 - outside, 0.0, 1.0);
}

// How much of the pixel belongs to the mark: a dot with two arcs over it, a
// radio call going out.
double mark_cover(double x, double y) {
  constexpr double kCx = 128;
  constexpr double kCy = 170;
  const double d = std::hypot(x - kCx, y - kCy);
  double cover = std::clamp(20.5 - d, 0.0, 1.0);  // the dot
  // The arcs: within 50 degrees either side of straight up.
  const double angle = std::atan2(kCx - x, kCy - y) * 180 / std::numbers::pi;
  const double wedge = std::clamp(50.5 - std::abs(angle), 0.0, 1.0);
  for (const double radius : {56.0, 92.0}) {
    const double ring = std::clamp(9.5 - std::abs(d - radius), 0.0, 1.0);
    cover = std::max(cover, ring * wedge);
  }
  return cover;
}

platform::WindowIcon icon_draw(Rgb tile, Rgb mark) {
  platform::WindowIcon icon;
  icon.width = kWindowIconSize;
  icon.height = kWindowIconSize;
  icon.rgba.resize(std::size_t{kWindowIconSize} * kWindowIconSize * 4);
  for (std::uint32_t y = 0; y < kWindowIconSize; ++y) {
    for (std::uint32_t x = 0; x < kWindowIconSize; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      const double m = mark_cover(px, py);
      const auto mix = [&](double a, double b) {
        return static_cast<std::uint8_t>(std::lround(a * (1 - m) + b * m));
      };
      std::uint8_t* out = &icon.rgba[(std::size_t{y} * kWindowIconSize + x) * 4];
      out[0] = mix(tile.r, mark.r);
      out[1] = mix(tile.g, mark.g);
      out[2] = mix(tile.b, mark.b);
      out[3] = static_cast<std::uint8_t>(std::lround(255 * tile_cover(px, py)));
    }
  }
  return icon;
}

constexpr Rgb kAccent{232, 93, 44};

}  // namespace

const platform::WindowIcon& window_icon_for_theme(bool dark) {
  static const platform::WindowIcon on_dark = icon_draw({24, 27, 33}, kAccent);
  static const platform::WindowIcon on_light = icon_draw({243, 244, 246}, kAccent);
  return dark ? on_dark : on_light;
}

}  // namespace wendivalo::app
