// Drawing for the demo data: an RGBA canvas, polygons filled by a fixed-point edge test, shaded
// discs, and the conversions of canvases into PICT, rlëD, cicn and ppat resources.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace demo {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

// Scales a colour's red, green and blue by level / 256 (alpha kept).
Rgba Rgba_Scale(Rgba colour, int level);
// Mixes two colours: weight 0 gives a, 256 gives b.
Rgba Rgba_Mix(Rgba a, Rgba b, int weight);

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba colour);  // outside the canvas: nothing
    void FillRect(int x, int y, int width, int height, Rgba colour);
    void FrameRect(int x, int y, int width, int height, Rgba colour);
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }  // RGBA rows from the top
    std::vector<std::uint8_t> Rgb() const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// A point in 16.16 fixed point.
struct FixedPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};
inline constexpr std::int64_t kFixedOne = 65536;

// Whether the centre of pixel (x, y) lies inside the polygon: an even-odd crossing test in
// integers, so the result never depends on floating-point rounding.
bool Art_PixelInPolygon(const std::vector<FixedPoint>& polygon, int x, int y);

// Rotates a point given in a sprite's own frame (u to the right, v forward, in pixels x 65536)
// by `degrees` clockwise on screen and moves it to the canvas centre. 0 degrees points the nose up.
FixedPoint Art_RotateOntoCanvas(std::int64_t u, std::int64_t v, int degrees, int width, int height);

// A shaded sphere of the given radius centred in the canvas, lit from the upper left; `bands`
// adds latitude stripes of the second colour (0 none).
void Art_ShadedDisc(Canvas& canvas, int radius, Rgba base, Rgba second, int bands);

// Resources from canvases.
std::vector<std::uint8_t> Art_Pict(const Canvas& canvas);               // 32-bit, PackBits rows
std::vector<std::uint8_t> Art_Rled(const std::vector<Canvas>& frames);  // all frames one size
std::vector<std::uint8_t> Art_Cicn(const Canvas& canvas);               // 8-bit indexed, mask from alpha
std::vector<std::uint8_t> Art_Ppat(const Canvas& canvas);               // 8-bit indexed

}  // namespace demo

namespace demo {

// Capital letters, digits and a little punctuation in a 5 x 7 pixel font, each pixel drawn as a
// scale x scale block; other characters advance without drawing. Returns the width drawn.
int Art_Text(Canvas& canvas, int x, int y, const char* text, Rgba colour, int scale = 1);
int Art_TextWidth(const char* text, int scale = 1);
// The seven rows of a character of that font (lower case as upper case), the leftmost pixel in
// bit 4; nothing for a character it lacks.
std::optional<std::array<std::uint8_t, 7>> Art_GlyphRows(char c);

}  // namespace demo
