// label_drawings ZERKANE_EXE LIST OUTDIR
// LIST holds lines "key<TAB>text" in UTF-8. For each, draws what the main window's
// status label area shows with that caption (an empty text: the label hidden, the
// background alone) into OUTDIR\key.bmp: the background picture taken from
// ZERKANE_EXE's own resources, the text drawn as the backend draws labels.

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win32/gui/art.h"
#include "platform/win32/gui/handles.h"
#include "platform/win32/gui/resource_ids.h"
#include "platform/win32/gui/text.h"

using namespace zk::win32;

namespace {

bool WriteBmp(HDC screen, HBITMAP bitmap, int w, int h, const std::string& path) {
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;  // bottom-up
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const int stride = (w * 3 + 3) & ~3;
    std::string pixels(static_cast<std::size_t>(stride) * h, '\0');
    if (GetDIBits(screen, bitmap, 0, static_cast<UINT>(h), pixels.data(),
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != h)
        return false;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(&file, sizeof file, 1, f) == 1 &&
                    std::fwrite(&info, sizeof info, 1, f) == 1 &&
                    std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const Module exe(LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!exe) return 3;
    const Bitmap background = LoadGifResource(exe.get(), ZK_GIF_BACKGROUND);
    if (!background) return 4;
    std::ifstream list(argv[2], std::ios::binary);
    if (!list) return 5;

    // Label1 as the user sees it, written out rather than read from the design table,
    // so that a wrong table shows: 600, 4080, 6015 x 550 twips; light cyan, centred,
    // MS Sans Serif bold 9.75 pt, wrapped at word boundaries.
    const RECT box{40, 272, 441, 309};
    const int w = box.right - box.left, h = box.bottom - box.top;
    const COLORREF ink = RGB(192, 255, 255);

    ClientDC screen(nullptr);
    Art art;
    std::string line;
    int drawn = 0;
    while (std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string key = line.substr(0, tab);
        const std::wstring text = Wide(line.substr(tab + 1));

        MemoryDC mem(CreateCompatibleDC(screen.dc()));
        Bitmap out(CreateCompatibleBitmap(screen.dc(), w, h));
        {
            Selection sel(mem.get(), out.get());
            MemoryDC src(CreateCompatibleDC(screen.dc()));
            Selection bg(src.get(), background.get());
            BitBlt(mem.get(), 0, 0, w, h, src.get(), box.left, box.top, SRCCOPY);
            if (!text.empty()) {
                Selection font(mem.get(), art.FontFor(9.75, true));
                SetBkMode(mem.get(), TRANSPARENT);
                SetTextColor(mem.get(), ink);
                RECT r{0, 0, w, h};
                DrawTextW(mem.get(), text.c_str(), static_cast<int>(text.size()), &r,
                          DT_WORDBREAK | DT_NOPREFIX | DT_TOP | DT_CENTER);
            }
        }
        if (!WriteBmp(screen.dc(), out.get(), w, h, std::string(argv[3]) + "\\" + key + ".bmp"))
            return 6;
        ++drawn;
    }
    return drawn > 0 ? 0 : 7;
}
