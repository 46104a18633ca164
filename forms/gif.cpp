#include "forms/gif.h"

#include <array>
#include <cstring>

namespace zk {
namespace {

class Reader {
public:
    Reader(const unsigned char* d, std::size_t n) : d_(d), n_(n) {}
    bool Byte(unsigned& v) {
        if (p_ >= n_) return false;
        v = d_[p_++];
        return true;
    }
    bool Word(unsigned& v) {
        unsigned lo, hi;
        if (!Byte(lo) || !Byte(hi)) return false;
        v = lo | hi << 8;
        return true;
    }
    bool Skip(std::size_t k) {
        if (n_ - p_ < k) return false;
        p_ += k;
        return true;
    }
    bool Bytes(unsigned char* to, std::size_t k) {
        if (n_ - p_ < k) return false;
        std::memcpy(to, d_ + p_, k);
        p_ += k;
        return true;
    }
    // The data sub-blocks that follow an extension or an image, up to the empty one.
    bool SubBlocks(std::vector<unsigned char>* into) {
        for (;;) {
            unsigned len;
            if (!Byte(len)) return false;
            if (len == 0) return true;
            if (n_ - p_ < len) return false;
            if (into) into->insert(into->end(), d_ + p_, d_ + p_ + len);
            p_ += len;
        }
    }

private:
    const unsigned char* d_;
    std::size_t n_, p_ = 0;
};

using Palette = std::array<std::uint32_t, 256>;

bool ReadPalette(Reader& r, unsigned flags, Palette& pal) {
    const unsigned count = 2u << (flags & 7);
    for (unsigned i = 0; i < count; ++i) {
        unsigned char rgb[3];
        if (!r.Bytes(rgb, 3)) return false;
        pal[i] = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
    }
    return true;
}

// Variable-length LZW of the image data into palette indices. Each string is written
// straight into place, from its last byte back, as its length is known: this runs for
// every pixel of the window's background at start.
bool Lzw(const std::vector<unsigned char>& in, unsigned minSize, std::size_t count,
         std::vector<unsigned char>& out) {
    if (minSize < 2 || minSize > 11) return false;
    const unsigned clear = 1u << minSize, end = clear + 1;
    std::array<std::uint16_t, 4096> prefix{}, length{};
    std::array<unsigned char, 4096> suffix{}, first{};
    for (unsigned i = 0; i < clear; ++i) {
        suffix[i] = first[i] = static_cast<unsigned char>(i);
        length[i] = 1;
    }

    unsigned size = minSize + 1, next = clear + 2;
    int previous = -1;
    std::uint32_t bits = 0;
    unsigned held = 0;
    std::size_t pos = 0, n = 0;
    // Room for one string (4096 bytes at most) past the end: a last string that runs
    // over is cut to the picture.
    out.assign(count + 4096, 0);
    unsigned char* const o = out.data();
    while (n < count) {
        while (held < size) {
            if (pos >= in.size()) return false;
            bits |= std::uint32_t{in[pos++]} << held;
            held += 8;
        }
        const unsigned code = bits & ((1u << size) - 1);
        bits >>= size;
        held -= size;
        if (code == clear) {
            size = minSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) break;
        if (previous < 0) {
            if (code >= clear) return false;
            o[n++] = static_cast<unsigned char>(code);
            previous = static_cast<int>(code);
            continue;
        }
        if (code > next) return false;
        unsigned c = code;
        std::size_t len = length[code];
        unsigned char* at;
        if (code == next) {  // the code being defined: previous string and its own first byte
            len = std::size_t{length[previous]} + 1;
            at = o + n + len - 1;
            *at-- = first[previous];
            c = static_cast<unsigned>(previous);
        } else {
            at = o + n + len - 1;
        }
        while (c >= clear) {
            *at-- = suffix[c];
            c = prefix[c];
        }
        *at = static_cast<unsigned char>(c);
        n += len;
        if (next < 4096) {
            prefix[next] = static_cast<std::uint16_t>(previous);
            suffix[next] = static_cast<unsigned char>(c);
            first[next] = first[previous];
            length[next] = static_cast<std::uint16_t>(length[previous] + 1);
            ++next;
            if (next == (1u << size) && size < 12) ++size;
        }
        previous = static_cast<int>(code);
    }
    if (n < count) return false;
    out.resize(count);
    return true;
}

}  // namespace

bool DecodeGif(const unsigned char* data, std::size_t size, GifPicture& out) {
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return false;
    Reader r(data, size);
    r.Skip(6);
    unsigned width, height, flags, background, aspect;
    if (!r.Word(width) || !r.Word(height) || !r.Byte(flags) || !r.Byte(background) ||
        !r.Byte(aspect))
        return false;
    Palette global{};
    if ((flags & 0x80) && !ReadPalette(r, flags, global)) return false;

    for (;;) {
        unsigned kind;
        if (!r.Byte(kind)) return false;
        if (kind == 0x21) {  // extension: label, then sub-blocks
            if (!r.Skip(1) || !r.SubBlocks(nullptr)) return false;
            continue;
        }
        if (kind != 0x2C) return false;  // the trailer before any image, or garbage

        unsigned left, top, w, h, iflags, minSize;
        if (!r.Word(left) || !r.Word(top) || !r.Word(w) || !r.Word(h) || !r.Byte(iflags))
            return false;
        Palette local = global;
        if ((iflags & 0x80) && !ReadPalette(r, iflags, local)) return false;
        std::vector<unsigned char> lzw, indices;
        if (!r.Byte(minSize) || !r.SubBlocks(&lzw)) return false;
        if (!Lzw(lzw, minSize, std::size_t{w} * h, indices)) return false;

        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        out.pixels.assign(std::size_t{width} * height, global[background & 0xFF]);
        // Interlaced rows come in four passes: every 8th from 0, every 8th from 4,
        // every 4th from 2, every 2nd from 1.
        std::vector<unsigned> rows;
        if (iflags & 0x40) {
            for (auto [start, step] : {std::pair{0u, 8u}, {4u, 8u}, {2u, 4u}, {1u, 2u}})
                for (unsigned y = start; y < h; y += step) rows.push_back(y);
        } else {
            for (unsigned y = 0; y < h; ++y) rows.push_back(y);
        }
        for (unsigned i = 0; i < h; ++i) {
            const unsigned y = top + rows[i];
            if (y >= height) continue;
            for (unsigned x = 0; x < w && left + x < width; ++x)
                out.pixels[std::size_t{y} * width + left + x] = local[indices[std::size_t{i} * w + x]];
        }
        return true;
    }
}

}  // namespace zk
