// What both launcher windows (GTK on Linux, WebView2 on Windows) share of their frame: the size
// they open at, the least they can be shrunk to, and the colour they show until the page paints.
#pragma once

#include <cstdint>

namespace hm::window {

inline constexpr int kWidth = 1000;
inline constexpr int kHeight = 700;
inline constexpr int kMinWidth = 880;
inline constexpr int kMinHeight = 700;

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};
// The page's cardboard (--cardboard in ui/app.css, under the body's map). The window and its view
// show it from the moment they are mapped until the page paints itself, so the start shows no
// white area that the page then replaces.
inline constexpr Rgb kPageBackground{0xd3, 0xcd, 0xc1};

}  // namespace hm::window
