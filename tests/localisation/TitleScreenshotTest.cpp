// The Chinese title as the game drew it (app.lang_title_screenshot): the play button's label
// "开始游戏" is four real glyphs. A missing font draws each as a hollow box, whose middle is empty;
// real strokes cross the middle of every character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render/Image.h"

namespace {

// The play button on a 1280 x 720 title (the main menu's first button, 834..1194 x 184..288),
// clear of its rounded corners.
constexpr int kLeft = 840, kTop = 200, kRight = 1188, kBottom = 272;

bool IsInk(const hr::Image& image, int x, int y) {
  const auto p = image.GetPixel(x, y);
  return p.r + p.g + p.b < 200;  // the dark lettering on the amber button
}

TEST(TitleScreenshotTest, ThePlayButtonShowsChineseGlyphsNotBoxes) {
  const char* path = std::getenv("HR_TITLE_SCREENSHOT");
  ASSERT_NE(path, nullptr) << "run through ctest: HR_TITLE_SCREENSHOT names the screenshot";
  hr::Image image;
  std::string error;
  ASSERT_TRUE(hr::Image::Load(path, image, error)) << error;
  ASSERT_EQ(image.width, 1280);
  ASSERT_EQ(image.height, 720);
  EXPECT_GT(image.GetPixel(kLeft + 4, kTop + 4).r, 200) << "the amber button is not where it was";

  int x0 = kRight, x1 = kLeft, y0 = kBottom, y1 = kTop, ink = 0;
  for (int y = kTop; y < kBottom; ++y) {
    for (int x = kLeft; x < kRight; ++x) {
      if (!IsInk(image, x, y)) continue;
      ++ink;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  ASSERT_GT(ink, 400) << "no lettering on the play button";
  const int cell = (x1 - x0 + 1) / 4;
  ASSERT_GT(cell, 20);
  for (int c = 0; c < 4; ++c) {
    // The middle 40 % of the character's cell, both ways.
    const int cx0 = x0 + c * cell + cell * 3 / 10, cx1 = x0 + c * cell + cell * 7 / 10;
    const int cy0 = y0 + (y1 - y0) * 3 / 10, cy1 = y0 + (y1 - y0) * 7 / 10;
    int middle = 0;
    for (int y = cy0; y < cy1; ++y) {
      for (int x = cx0; x < cx1; ++x) middle += IsInk(image, x, y) ? 1 : 0;
    }
    EXPECT_GT(middle, (cx1 - cx0) * (cy1 - cy0) / 25) << "character " << c << " looks hollow: a box";
  }
}

}  // namespace
