#pragma once
// Design values in Qt's terms: pixel rectangles, colours, fonts, cursors and the
// embedded artwork.

#include <QByteArray>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <string_view>

#include "forms/design.h"

namespace zk::qtui {

// Debian's stand-in for "MS Sans Serif": same role, a face that every desktop has.
inline constexpr const char* kSansFace = "Liberation Sans";

// The control's rectangle in its container, in pixels (15 twips to the pixel).
QRect PixelRect(const ControlDesign& c);
// A twips position of the container, for the pixel at p (its centre, so that the
// pixel belongs to exactly the controls that are painted on it).
inline int PixelToTwips(int p) { return p * kTwipsPerPixel + kTwipsPerPixel / 2; }

// 0x00BBGGRR, or one of the system colours of the design.
QColor ToColor(std::uint32_t color);

// The design's font: points at 96 dpi become pixels, whatever the screen says.
QFont DesignFont(std::string_view face, double points, bool bold);
QFont DesignFont(const FormDesign& form, const ControlDesign& c);

// A picture of the artwork by its resource name ("background", "quit_rest").
QPixmap Picture(std::string_view name);
QIcon WindowIcon(std::string_view name);
// The hand of the lists and lit commands, with the hot spot written in its file.
// Made at the first call, after the application: the same cursor afterwards.
QCursor HandCursor();
QCursor DesignCursor(Cursor cursor);

// A picture of the artwork decoded without Qt's image plugins: a GIF, an uncompressed
// BMP, or the first image of a .cur file ("gif", "bmp", "cur"), as Qt's readers give
// them; null for what it does not read.
QImage DecodeArt(const QByteArray& data, std::string_view extension);
// The entry of an .ico file of that size, when it is an uncompressed DIB of 4, 8 or 24
// bits, its AND mask applied; null otherwise.
QImage DecodeIconEntry(const QByteArray& data, int size);

// The hot spot of the first image of a .cur file; false when data is no cursor.
bool CursorHotSpot(const QByteArray& data, QPoint& hotSpot);

}  // namespace zk::qtui
