#pragma once

#include <cstdint>
#include <string>

namespace presentation {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Color&) const = default;
};

inline constexpr Color clWhite{255, 255, 255};
inline constexpr Color clRed{255, 0, 0};
inline constexpr Color clYellow{255, 255, 0};
inline constexpr Color clGreen{0, 128, 0};
inline constexpr Color clBlack{0, 0, 0};
inline constexpr Color clBlue{0, 0, 255};

// The two faces the picture asks for; each platform stands in a face of its own.
enum class FontFace { MsSansSerif, SmallFonts };

// What the sample picture needs of its drawing surface. A box (L, T, R, B) has its outline on
// columns L and R - 1 and rows T and B - 1. The pen, brush and font set here persist until set
// again, for the life of the picture.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  virtual void SetPenColor(Color color) = 0;
  // Fill of later shapes and background of later text; a clear brush becomes filled.
  virtual void SetBrushColor(Color color) = 0;
  // Later shapes are hollow and later text has no background, until the brush colour is set.
  virtual void SetBrushClear() = 0;
  // Size in points; the character height is size x 96 / 72 pixels, rounded.
  virtual void SetFont(FontFace face, Color color, int points) = 0;

  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  virtual void MoveTo(int x, int y) = 0;
  // A line from the current point up to, but not including, (x, y).
  virtual void LineTo(int x, int y) = 0;
  // Text (UTF-8) with its top-left corner at (x, y).
  virtual void TextOut(int x, int y, const std::string& text) = 0;
};

}  // namespace presentation
