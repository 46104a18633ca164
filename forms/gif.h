#pragma once
// Decodes the first picture of a GIF (87a or 89a) into top-down 0x00RRGGBB pixels.
// Neither user32 nor QtGui alone loads a GIF (Qt needs its image plugin, loaded at
// start), and the window background is kept as the GIF it was drawn in.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zk {

struct GifPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // row by row from the top, 0x00RRGGBB
};

// False for data that is not a GIF or is cut short.
bool DecodeGif(const unsigned char* data, std::size_t size, GifPicture& out);

}  // namespace zk
