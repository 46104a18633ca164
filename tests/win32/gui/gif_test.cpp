// The GIF reader against the art generator's own records: the palette and the index
// of every pixel, as it drew them before coding them, for the window's background
// and for a picture of 256 colours that the generator codes the same way.
//   gif_test BACKGROUND.gif DIR   (Unix paths, as the build gives them; DIR holds
//   background.indices, pattern.gif and pattern.indices)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "forms/gif.h"

namespace zk::win32 {
namespace {

std::string gBackground, gDir;

// A Unix path as Wine's Z: drive shows it.
std::string FromUnix(std::string path) {
    if (path.empty() || path[0] != '/') return path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Drawn {
    int width = 0, height = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<unsigned char> indices;
};

bool ReadDrawn(const std::vector<unsigned char>& bytes, const std::string& name, Drawn& d) {
    const auto eol = std::find(bytes.begin(), bytes.end(), '\n');
    if (eol == bytes.end()) return false;
    std::istringstream head(std::string(bytes.begin(), eol));
    std::string what;
    std::size_t n = 0;
    if (!(head >> what >> d.width >> d.height >> n) || what != name) return false;
    const std::size_t at = static_cast<std::size_t>(eol - bytes.begin()) + 1;
    const std::size_t pixels = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height);
    if (bytes.size() != at + 3 * n + pixels) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* c = &bytes[at + 3 * i];
        d.palette.push_back(std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2]);
    }
    d.indices.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 3 * n), bytes.end());
    return true;
}

struct Case {
    const char* name;
    bool art;  // the artwork's own file, else one the generator wrote beside its record
};

class Gif : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const std::string name = GetParam().name;
        const std::string gif = GetParam().art ? gBackground : gDir + "\\" + name + ".gif";
        const std::string indices = gDir + "\\" + name + ".indices";
        gif_ = ReadAll(gif);
        ASSERT_FALSE(gif_.empty()) << "cannot read " << gif;
        ASSERT_TRUE(ReadDrawn(ReadAll(indices), name, drawn_)) << "no palette indices in " << indices;
    }
    std::vector<unsigned char> gif_;
    Drawn drawn_;
};

TEST_P(Gif, DecodesToThePixelsItWasDrawnWith) {
    GifPicture p;
    ASSERT_TRUE(DecodeGif(gif_.data(), gif_.size(), p));
    ASSERT_EQ(p.width, drawn_.width);
    ASSERT_EQ(p.height, drawn_.height);
    ASSERT_EQ(p.pixels.size(), drawn_.indices.size());
    int wrong = 0;
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        ASSERT_LT(drawn_.indices[i], drawn_.palette.size());
        const std::uint32_t want = drawn_.palette[drawn_.indices[i]];
        if (p.pixels[i] != want && ++wrong <= 5)
            ADD_FAILURE() << "pixel (" << i % p.width << ", " << i / p.width << ") is " << std::hex
                          << p.pixels[i] << ", drawn as index " << std::dec << int{drawn_.indices[i]}
                          << " (" << std::hex << want << ")";
    }
    EXPECT_EQ(wrong, 0) << "pixels decoded otherwise than drawn";
}

TEST_P(Gif, DataCutShortIsRefused) {
    // In the header, the palette, the image descriptor, and the picture's codes.
    const std::size_t palette = 3 * drawn_.palette.size();
    for (std::size_t keep : {std::size_t{0}, std::size_t{5}, std::size_t{12}, 13 + palette + 4,
                             13 + palette + 12, gif_.size() / 2, gif_.size() - 3}) {
        GifPicture p;
        EXPECT_FALSE(DecodeGif(gif_.data(), keep, p)) << "cut to " << keep << " bytes";
    }
}

TEST_P(Gif, OtherDataIsRefused) {
    std::vector<unsigned char> other = gif_;
    other[2] = 'X';  // not "GIF"
    GifPicture p;
    EXPECT_FALSE(DecodeGif(other.data(), other.size(), p));
}

INSTANTIATE_TEST_SUITE_P(Pictures, Gif, testing::Values(Case{"background", true}, Case{"pattern", false}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace zk::win32

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: gif_test BACKGROUND.gif DIR\n");
        return 2;
    }
    zk::win32::gBackground = zk::win32::FromUnix(argv[1]);
    zk::win32::gDir = zk::win32::FromUnix(argv[2]);
    return RUN_ALL_TESTS();
}
