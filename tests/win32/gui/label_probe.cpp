// label_probe ZERKANE_EXE NAME OUT.bmp
// Draws what the main window's status label shows once NAME has been destroyed: the
// background picture taken from ZERKANE_EXE's own resources, and the label's text
// drawn as the backend draws labels. The end-to-end test compares it with the screen.

#include <windows.h>

#include <cstdio>
#include <string>

#include "engine/messages.h"
#include "main_window/form1.h"
#include "platform/win32/gui/art.h"
#include "platform/win32/gui/handles.h"
#include "platform/win32/gui/resource_ids.h"
#include "platform/win32/gui/text.h"

using namespace zk;
using namespace zk::win32;

// Paints one label into an off-screen bitmap and saves the bitmap as a file. The label's box, font
// and colour come from the form's design, so the output is exactly as large as the label. The
// piece of background under that box is copied first, then the text is drawn over it with no fill.
// The exit code tells which stage failed: 2 for the arguments, 3 for loading the program, 4 for
// its picture, 5 for opening the output.
int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const Module exe(LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!exe) return 3;
    const Bitmap background = LoadGifResource(exe.get(), ZK_GIF_BACKGROUND);
    if (!background) return 4;

    const ControlDesign& label = *Form1Design().Find("Label1");
    const RECT box{Px(label.left), Px(label.top), Px(label.left + label.width),
                   Px(label.top + label.height)};
    const int w = box.right - box.left, h = box.bottom - box.top;

    ClientDC screen(nullptr);
    MemoryDC mem(CreateCompatibleDC(screen.dc()));
    // Made from the screen's DC, not from mem: a new memory DC holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with it would have no colours.
    Bitmap out(CreateCompatibleBitmap(screen.dc(), w, h));
    Art art;
    {
        Selection sel(mem.get(), out.get());
        MemoryDC src(CreateCompatibleDC(screen.dc()));
        Selection bg(src.get(), background.get());
        BitBlt(mem.get(), 0, 0, w, h, src.get(), box.left, box.top, SRCCOPY);
        Selection font(mem.get(), art.FontFor(label.fontSize, label.bold));
        SetBkMode(mem.get(), TRANSPARENT);
        // The top byte of a COLORREF has to be zero for a plain RGB value, so only the low 24 bits
        // of the design's colour are kept.
        SetTextColor(mem.get(), label.foreColor & 0xFFFFFF);
        const std::wstring text = Wide(std::string(argv[2]) + text::kDestroyed);
        RECT r{0, 0, w, h};
        DrawTextW(mem.get(), text.c_str(), static_cast<int>(text.size()), &r,
                  DT_WORDBREAK | DT_NOPREFIX | DT_TOP | DT_CENTER);
    }

    // A 24-bit BMP, bottom-up.
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of four bytes: a width of 101 gives 303 bytes of pixels
    // and a stride of 304.
    const int stride = (w * 3 + 3) & ~3;
    std::string pixels(static_cast<std::size_t>(stride) * h, '\0');
    // GetDIBits wants a bitmap that is not selected into a DC, which is why the drawing sits in a
    // block of its own that has ended by now.
    GetDIBits(screen.dc(), out.get(), 0, static_cast<UINT>(h), pixels.data(),
              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* f = std::fopen(argv[3], "wb");
    if (!f) return 5;
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&info, sizeof info, 1, f);
    std::fwrite(pixels.data(), 1, pixels.size(), f);
    std::fclose(f);
    return 0;
}
