#pragma once
// The program's pictures, cursor and fonts, loaded from its own resources and
// shared by its windows.

#include <windows.h>

#include <map>
#include <string_view>
#include <utility>

#include "platform/win32/gui/handles.h"

namespace zk::win32 {

class Art {
public:
    Art();
    Art(const Art&) = delete;
    Art& operator=(const Art&) = delete;

    // A design's picture by name: a bitmap, or for icons an icon; both null if unknown.
    HBITMAP BitmapNamed(std::string_view name) const;
    HICON IconNamed(std::string_view name) const;
    SIZE PictureSize(std::string_view name) const;

    HCURSOR Hand() const { return hand_.get(); }
    // "MS Sans Serif" at a design's size in points, at 96 dots per inch.
    HFONT FontFor(double points, bool bold);

private:
    std::map<std::string_view, Bitmap> bitmaps_;
    std::map<std::string_view, Icon> icons_;
    CursorHandle hand_;
    std::map<std::pair<int, bool>, Font> fonts_;
};

// Pixel height of a font of that many points at 96 dots per inch, as CreateFont takes it.
int FontHeight(double points);

// Decodes the GIF resource into a top-down 32-bit DIB section; null if it cannot.
Bitmap LoadGifResource(HINSTANCE module, int id);

}  // namespace zk::win32
