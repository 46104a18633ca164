#include "platform/win32/gui/art.h"

#include <cmath>
#include <cstring>

#include "forms/gif.h"
#include "platform/win32/gui/resource_ids.h"

namespace zk::win32 {
namespace {

struct NamedBitmap {
    std::string_view name;
    int id;
};
constexpr NamedBitmap kBitmaps[] = {
    {"quit_rest", ZK_BMP_QUIT_REST},       {"quit_hover", ZK_BMP_QUIT_HOVER},
    {"destroy_rest", ZK_BMP_DESTROY_REST}, {"destroy_hover", ZK_BMP_DESTROY_HOVER},
    {"about_rest", ZK_BMP_ABOUT_REST},     {"about_hover", ZK_BMP_ABOUT_HOVER},
};
constexpr NamedBitmap kIcons[] = {{"shredder", ZK_ICON_SHREDDER}, {"skull", ZK_ICON_SKULL}};

HINSTANCE Self() { return GetModuleHandleW(nullptr); }

}  // namespace

// Pixels at a fixed 96 per inch, rounded to nearest: 8.25 points become 825 * 96 / 7200 = 11.
int FontHeight(double points) {
    // MulDiv(points, 96, 72), on the hundredths the designs are written in.
    return MulDiv(static_cast<int>(std::lround(points * 100)), 96, 7200);
}

Bitmap LoadGifResource(HINSTANCE module, int id) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(ZK_RT_GIF));
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
    GifPicture picture;
    if (!data || !DecodeGif(data, SizeofResource(module, found), picture)) return {};

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top-down, as decoded
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) return {};
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
    return bitmap;
}

Art::Art()
    : hand_(static_cast<HCURSOR>(
          LoadImageW(Self(), MAKEINTRESOURCEW(ZK_CURSOR_HAND), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE))) {
    // A picture that fails to load still gets its entry, with a null handle, so lookups answer
    // null for it just as for an unknown name.
    for (const auto& b : kBitmaps)
        bitmaps_.emplace(b.name, Bitmap(static_cast<HBITMAP>(LoadImageW(
                                     Self(), MAKEINTRESOURCEW(b.id), IMAGE_BITMAP, 0, 0, 0))));
    bitmaps_.emplace("background", LoadGifResource(Self(), ZK_GIF_BACKGROUND));
    // 32 x 32, the size the designs give their icons.
    for (const auto& i : kIcons)
        icons_.emplace(i.name, Icon(static_cast<HICON>(LoadImageW(
                                   Self(), MAKEINTRESOURCEW(i.id), IMAGE_ICON, 32, 32, 0))));
}

HBITMAP Art::BitmapNamed(std::string_view name) const {
    auto it = bitmaps_.find(name);
    return it == bitmaps_.end() ? nullptr : it->second.get();
}

HICON Art::IconNamed(std::string_view name) const {
    auto it = icons_.find(name);
    return it == icons_.end() ? nullptr : it->second.get();
}

// Bitmaps are asked first, then icons; a name that is unknown or failed to load measures 0 x 0.
SIZE Art::PictureSize(std::string_view name) const {
    if (HBITMAP b = BitmapNamed(name)) {
        BITMAP bm{};
        GetObjectW(b, sizeof bm, &bm);
        return {bm.bmWidth, bm.bmHeight};
    }
    if (IconNamed(name)) return {32, 32};
    return {0, 0};
}

HFONT Art::FontFor(double points, bool bold) {
    // Hundredths of a point as an integer, so sizes equal after rounding share one font: 8.25 bold
    // is {825, true}.
    const std::pair key{static_cast<int>(std::lround(points * 100)), bold};
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        // The negative height asks for the character height, without the internal leading a
        // positive one would include.
        Font font(CreateFontW(-FontHeight(points), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                              FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
        it = fonts_.emplace(key, std::move(font)).first;
    }
    return it->second.get();
}

}  // namespace zk::win32
