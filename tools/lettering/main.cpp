// Draws the game's lettered sprites (the title's logo, panel banners, the start button, the
// controls card and the lock badge) in English and their Chinese twins, with the game's own font
// and glyph rasteriser. Run by tools/lettering/make_lettering.sh; the PNGs are committed.
//
//   make_lettering CONTENT_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/Utf8.h"

namespace {

using hr::Font;
using hr::FontPtr;

struct Rgba {
  float r, g, b, a;
};

constexpr Rgba kAmber{0.95f, 0.62f, 0.12f, 1.0f};
constexpr Rgba kAmberDark{0.70f, 0.40f, 0.05f, 1.0f};
constexpr Rgba kInk{0.08f, 0.06f, 0.03f, 1.0f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kNight{0.05f, 0.06f, 0.09f, 1.0f};
constexpr Rgba kRed{0.80f, 0.20f, 0.16f, 1.0f};
constexpr Rgba kRedDark{0.52f, 0.09f, 0.07f, 1.0f};
constexpr Rgba kSteel{0.80f, 0.83f, 0.88f, 1.0f};

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// [SECTION] A straight-alpha RGBA canvas that shapes and text are laid over
class Canvas {
public:
  Canvas(int width, int height) : w_(width), h_(height), px_(std::size_t(width * height)) {}

  int Width() const { return w_; }
  int Height() const { return h_; }

  // Lays `colour` over the pixel with `coverage` (0..1).
  void Blend(int x, int y, const Rgba& colour, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0.0f) return;
    Rgba& d = px_[std::size_t(y * w_ + x)];
    const float a = colour.a * std::min(coverage, 1.0f);
    const float out = a + d.a * (1.0f - a);
    if (out <= 0.0f) return;
    d.r = (colour.r * a + d.r * d.a * (1.0f - a)) / out;
    d.g = (colour.g * a + d.g * d.a * (1.0f - a)) / out;
    d.b = (colour.b * a + d.b * d.a * (1.0f - a)) / out;
    d.a = out;
  }

  // Fills the shape `inside(x, y)` (pixel units) with 4 x 4 samples a pixel; the colour may
  // change down the image (`colourAt(y)`).
  void Fill(const std::function<bool(float, float)>& inside, const std::function<Rgba(float)>& colourAt) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f) ? 1 : 0;
        }
        if (hits) Blend(x, y, colourAt(y + 0.5f), hits / 16.0f);
      }
    }
  }

  hr::Image ToImage() const {
    hr::Image image = hr::Image::Filled(w_, h_, {0, 0, 0, 0});
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const Rgba& p = px_[std::size_t(y * w_ + x)];
        const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        image.SetPixel(x, y, {byte(p.r), byte(p.g), byte(p.b), byte(p.a)});
      }
    }
    return image;
  }

private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// [SECTION] Shapes
std::function<bool(float, float)> RoundedRect(float x0, float y0, float w, float h, float radius) {
  return [=](float x, float y) {
    const float dx = std::max({x0 + radius - x, 0.0f, x - (x0 + w - radius)});
    const float dy = std::max({y0 + radius - y, 0.0f, y - (y0 + h - radius)});
    return x >= x0 && x <= x0 + w && y >= y0 && y <= y0 + h && dx * dx + dy * dy <= radius * radius;
  };
}

// A banner with swallowtail ends cut `notch` pixels deep.
std::function<bool(float, float)> Ribbon(float x0, float y0, float w, float h, float notch) {
  return [=](float x, float y) {
    if (y < y0 || y > y0 + h) return false;
    const float edge = notch * (1.0f - std::abs(y - (y0 + h * 0.5f)) / (h * 0.5f));
    return x >= x0 + edge && x <= x0 + w - edge;
  };
}

std::function<bool(float, float)> Ring(float cx, float cy, float outer, float inner) {
  return [=](float x, float y) {
    const float d = std::hypot(x - cx, y - cy);
    return d <= outer && d >= inner;
  };
}

std::function<Rgba(float)> Flat(const Rgba& colour) { return [=](float) { return colour; }; }
std::function<Rgba(float)> Gradient(const Rgba& top, const Rgba& bottom, float height) {
  return [=](float y) { return Mix(top, bottom, std::clamp(y / height, 0.0f, 1.0f)); };
}

// [SECTION] Lettering with the game's font
struct Lettering {
  std::string text;
  float size = 40.0f;      // pixels per em
  Rgba colour = kWhite;
  float bold = 0.0f;       // pixels the strokes grow by
  float outline = 0.0f;    // pixels of a dark edge around the grown strokes
  Rgba outlineColour = kNight;
  float tracking = 0.0f;   // extra pixels between letters
};

// Coverage of one line of text, `pad` pixels around it.
struct Mask {
  int w = 0, h = 0;
  std::vector<float> cover;
  float At(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : cover[std::size_t(y * w + x)]; }
};

Mask Rasterize(const Font& font, const Lettering& l, int pad) {
  std::vector<char32_t> codepoints;
  hr::DecodeUtf8(l.text, codepoints);
  const Font::LineMetrics metrics = font.GetLineMetrics(l.size);
  std::vector<int> glyphs;
  float width = 0.0f;
  for (std::size_t i = 0; i < codepoints.size(); ++i) {
    glyphs.push_back(font.FindGlyph(codepoints[i]));
    if (i > 0) width += font.GetKerning(glyphs[i - 1], glyphs[i], l.size) + l.tracking;
    width += font.GetAdvance(glyphs[i], l.size);
  }
  Mask mask;
  mask.w = int(std::ceil(width)) + 2 * pad;
  mask.h = int(std::ceil(metrics.ascent - metrics.descent)) + 2 * pad;
  mask.cover.assign(std::size_t(mask.w * mask.h), 0.0f);
  float pen = float(pad);
  const int baseline = pad + int(std::lround(metrics.ascent));
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (i > 0) pen += font.GetKerning(glyphs[i - 1], glyphs[i], l.size) + l.tracking;
    const hr::GlyphBitmap bitmap = font.Rasterize(glyphs[i], l.size);
    const int left = int(std::lround(pen)) + bitmap.offsetX;
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) {
        const int mx = left + x;
        const int my = baseline + bitmap.offsetY + y;
        if (mx < 0 || my < 0 || mx >= mask.w || my >= mask.h) continue;
        float& c = mask.cover[std::size_t(my * mask.w + mx)];
        c = std::max(c, bitmap.pixels[std::size_t(y * bitmap.width + x)] / 255.0f);
      }
    }
    pen += font.GetAdvance(glyphs[i], l.size);
  }
  return mask;
}

// The mask grown by `radius` pixels (a round brush), for bold strokes and outlines.
Mask Grow(const Mask& in, float radius) {
  if (radius <= 0.0f) return in;
  Mask out = in;
  const int r = int(std::ceil(radius));
  for (int y = 0; y < in.h; ++y) {
    for (int x = 0; x < in.w; ++x) {
      float best = 0.0f;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          const float falloff = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
          best = std::max(best, in.At(x + dx, y + dy) * falloff);
        }
      }
      out.cover[std::size_t(y * in.w + x)] = best;
    }
  }
  return out;
}

// Draws the line with its centre (or, `fromLeft`, its left edge) at x and its middle at y: the
// outline first, then the letters.
void DrawText(Canvas& canvas, const Font& font, const Lettering& l, float x0, float cy,
              bool fromLeft = false) {
  const int pad = int(std::ceil(l.bold + l.outline)) + 2;
  const Mask letters = Grow(Rasterize(font, l, pad), l.bold);
  const int left = int(std::lround(fromLeft ? x0 - pad : x0 - letters.w * 0.5f));
  const int top = int(std::lround(cy - letters.h * 0.5f));
  if (l.outline > 0.0f) {
    const Mask edge = Grow(letters, l.outline);
    for (int y = 0; y < edge.h; ++y) {
      for (int x = 0; x < edge.w; ++x) canvas.Blend(left + x, top + y, l.outlineColour, edge.At(x, y));
    }
  }
  for (int y = 0; y < letters.h; ++y) {
    for (int x = 0; x < letters.w; ++x) canvas.Blend(left + x, top + y, l.colour, letters.At(x, y));
  }
}

// [SECTION] The sprites
struct Job {
  std::string path;  // content path of the PNG
  int width, height;
  std::function<void(Canvas&, const Font&)> draw;
};

// The title's wordmark, from the left: the name over an amber rule, the other script small
// beside the rule.
Job Logo(std::string path, std::string name, float nameSize, float tracking, std::string sub) {
  return {std::move(path), 640, 220, [=](Canvas& c, const Font& font) {
    DrawText(c, font, {name, nameSize, kWhite, 3.0f, 5.0f, kNight, tracking}, 16, 86, true);
    c.Fill(RoundedRect(22, 168, 120, 8, 4), Flat(kAmber));
    if (!sub.empty()) DrawText(c, font, {sub, 34, kAmber, 1.0f, 3.0f, kNight, 10}, 160, 172, true);
  }};
}

Job Banner(std::string path, std::string text, float size, const Rgba& top, const Rgba& bottom) {
  return {std::move(path), 560, 88, [=](Canvas& c, const Font& font) {
    c.Fill(Ribbon(0, 6, 560, 76, 26), Gradient(top, bottom, 88));
    c.Fill(Ribbon(30, 12, 500, 4, 0), Flat({1, 1, 1, 0.25f}));
    DrawText(c, font, {text, size, kWhite, 1.5f, 2.5f, {0.1f, 0.05f, 0.02f, 0.85f}, size * 0.08f}, 280, 44);
  }};
}

// The start button's face: amber slab, dark letters; pressed is darker and sits lower.
Job StartButton(std::string path, std::string text, float size, bool pressed) {
  return {std::move(path), 320, 84, [=](Canvas& c, const Font& font) {
    const float drop = pressed ? 3.0f : 0.0f;
    c.Fill(RoundedRect(0, 4, 320, 80, 18), Flat(kAmberDark));
    c.Fill(RoundedRect(0, drop, 320, 78, 18),
           pressed ? Gradient(Mix(kAmber, kAmberDark, 0.45f), Mix(kAmber, kAmberDark, 0.7f), 84)
                   : Gradient({1.0f, 0.76f, 0.32f, 1}, kAmber, 84));
    DrawText(c, font, {text, size, kInk, 1.2f, 0.0f, kNight, size * 0.06f}, 160, 39 + drop);
  }};
}

// The controls card of the tutorial: the stick, the drag area and the fire button, named.
Job Controls(std::string path, std::string move, std::string aim, std::string fire, float size) {
  return {std::move(path), 720, 200, [=](Canvas& c, const Font& font) {
    c.Fill(Ring(120, 80, 58, 50), Flat(kSteel));
    c.Fill(Ring(120, 80, 26, 0), Flat(kWhite));
    c.Fill(RoundedRect(280, 30, 160, 100, 20), Flat({1, 1, 1, 0.14f}));
    c.Fill(Ring(330, 80, 9, 0), Flat(kWhite));
    c.Fill(RoundedRect(348, 77, 50, 6, 3), Flat(kWhite));
    c.Fill(Ring(600, 80, 56, 0), Flat(kRed));
    c.Fill(Ring(600, 80, 22, 18), Flat(kWhite));
    c.Fill(RoundedRect(598, 48, 4, 64, 2), Flat(kWhite));
    c.Fill(RoundedRect(568, 78, 64, 4, 2), Flat(kWhite));
    const Lettering label{"", size, kWhite, 1.0f, 2.0f, kNight, 2};
    Lettering l = label;
    l.text = move;
    DrawText(c, font, l, 120, 170);
    l.text = aim;
    DrawText(c, font, l, 360, 170);
    l.text = fire;
    DrawText(c, font, l, 600, 170);
  }};
}

// The badge of a locked card: a padlock over the word.
Job LockBadge(std::string path, std::string word, float size) {
  return {std::move(path), 220, 120, [=](Canvas& c, const Font& font) {
    c.Fill([](float x, float y) { return y <= 34 && Ring(110, 34, 20, 13)(x, y); }, Flat(kSteel));
    c.Fill(RoundedRect(97, 32, 7, 16, 2), Flat(kSteel));
    c.Fill(RoundedRect(116, 32, 7, 16, 2), Flat(kSteel));
    c.Fill(RoundedRect(84, 44, 52, 38, 8), Flat(kSteel));
    c.Fill(Ring(110, 60, 5, 0), Flat(kNight));
    c.Fill(RoundedRect(108, 60, 4, 12, 2), Flat(kNight));
    DrawText(c, font, {word, size, kSteel, 0.8f, 0.0f, kNight, 3}, 110, 102);
  }};
}

std::vector<Job> Jobs() {
  const std::string en = "ui/lettering/";
  const std::string images = "chinese/UI 2.0/2.0/";   // image twins, by name
  const std::string states = "chinese/UI 2.0/";       // button-state twins, by name_width_height
  return {
      Logo(en + "logo.png", "HIGHRISE", 116, 4, ""),
      Logo(images + "logo.png", "高楼", 136, 24, "HIGHRISE"),
      Banner(en + "banner_levels.png", "SELECT LEVEL", 42, kAmber, kAmberDark),
      Banner(images + "banner_levels.png", "选择关卡", 46, kAmber, kAmberDark),
      Banner(en + "banner_complete.png", "MISSION COMPLETE", 40, kAmber, kAmberDark),
      Banner(images + "banner_complete.png", "任务完成", 46, kAmber, kAmberDark),
      Banner(en + "banner_failed.png", "MISSION FAILED", 40, kRed, kRedDark),
      Banner(images + "banner_failed.png", "任务失败", 46, kRed, kRedDark),
      StartButton(en + "start_mission.png", "START MISSION", 34, false),
      StartButton(en + "start_mission_pressed.png", "START MISSION", 34, true),
      StartButton(images + "start_mission.png", "开始任务", 40, false),
      StartButton(states + "start_mission_pressed_320_84.png", "开始任务", 40, true),
      Controls(en + "controls.png", "MOVE", "AIM", "FIRE", 30),
      Controls("chinese/Textures/controls.png", "移动", "瞄准", "开火", 32),
      LockBadge(en + "locked.png", "LOCKED", 26),
      LockBadge("chinese/Textures/LevelIcon/locked.png", "未解锁", 28),
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_lettering CONTENT_DIR\n");
    return 2;
  }
  const FontPtr font = Font::GetDefault();
  if (!font->HasOutlines()) {
    std::fprintf(stderr, "make_lettering: no font with outlines (install fonts-wqy-microhei)\n");
    return 1;
  }
  const std::filesystem::path root = argv[1];
  for (const Job& job : Jobs()) {
    Canvas canvas(job.width, job.height);
    job.draw(canvas, *font);
    const std::filesystem::path file = root / job.path;
    std::filesystem::create_directories(file.parent_path());
    if (!canvas.ToImage().SavePng(file.string())) return 1;
    std::printf("%s\n", job.path.c_str());
  }
  return 0;
}
