#include "forms/text_fit.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zk {

namespace {

// 13 px bold sans (Liberation Sans in the Linux build and under Wine): each advance
// as measured in both builds, whose tests hold their fonts to it.
constexpr std::array<std::uint8_t, 95> kAscii = {
    4, 4, 6, 7, 7, 12, 9, 3, 4, 4, 5, 8, 4, 4, 4, 4,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 4, 4, 8, 8, 8, 8,
    13, 9, 9, 9, 9, 9, 8, 10, 9, 4, 7, 9, 8, 11, 9, 10,
    9, 10, 9, 9, 8, 9, 9, 12, 9, 9, 8, 4, 4, 4, 8, 7,
    4, 7, 8, 7, 8, 7, 4, 8, 8, 4, 4, 7, 4, 12, 8, 8,
    8, 8, 5, 7, 4, 8, 7, 10, 7, 7, 7, 5, 4, 5, 8,
};
constexpr std::array<std::uint8_t, 96> kLatin1 = {
    4, 4, 7, 7, 7, 7, 4, 7, 4, 10, 5, 7, 8, 4, 10, 7,
    5, 7, 4, 4, 4, 7, 7, 4, 4, 4, 5, 7, 11, 11, 11, 8,
    9, 9, 9, 9, 9, 9, 13, 9, 9, 9, 9, 9, 4, 4, 4, 4,
    9, 9, 10, 10, 10, 10, 10, 8, 10, 9, 9, 9, 9, 9, 9, 8,
    7, 7, 7, 7, 7, 7, 12, 7, 7, 7, 7, 7, 4, 4, 4, 4,
    8, 8, 8, 8, 8, 8, 8, 7, 8, 8, 8, 8, 8, 7, 8, 7,
};
// Every other character: wider than any Latin letter, a CJK ideograph or an emoji
// drawn by a fallback font.
constexpr int kOther = 20;
constexpr int kEllipsis = 13;  // U+2026
constexpr char kEllipsisUtf8[] = "\xE2\x80\xA6";

// The code points of a UTF-8 text, with the byte where each starts; a byte that
// starts no well-formed sequence stands for itself (U+FFFD's width).
struct Point {
    char32_t c;
    std::size_t at, size;
};

std::vector<Point> Points(std::string_view s) {
    std::vector<Point> out;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = p[i];
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        bool ok = n != 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back({0xFFFD, i, 1});
            ++i;
            continue;
        }
        out.push_back({c, i, n});
        i += n;
    }
    return out;
}

}  // namespace

int BudgetWidth(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return kAscii[c - 0x20];
    if (c >= 0xA0 && c <= 0xFF) return kLatin1[c - 0xA0];
    if (c == 0x2026) return kEllipsis;
    return kOther;
}

int BudgetWidth(std::string_view utf8) {
    int width = 0;
    for (const Point& p : Points(utf8)) width += BudgetWidth(p.c);
    return width;
}

int BudgetLines(std::string_view utf8, const TextBudget& budget) {
    // As the labels break a paragraph: blanks that open it stay on the first line; a
    // word goes on the line when the line, blanks between included, still fits with a
    // blank to spare. Windows' DrawText never breaks before a closing or separating
    // mark (":", ";", ",", "!", ")", ...), blank or not (Unicode's line breaking): such a
    // word stays with the one before it.
    const int width = budget.width - BudgetWidth(U' ');
    auto glued = [](char c) { return std::string_view(":;,.!?)]}/").find(c) != std::string_view::npos; };
    int lines = 0;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        const std::string_view para = utf8.substr(start, end - start);
        ++lines;
        int line = 0;     // width of the line up to its last piece
        int pending = 0;  // blanks after that piece
        bool empty = true;
        std::size_t i = 0;
        while (i < para.size() && para[i] == ' ') pending += BudgetWidth(U' '), ++i;
        if (pending > 0) {
            line = pending;
            pending = 0;
            empty = false;
        }
        while (i < para.size()) {
            // A piece: a word, and the words glued to it with their blanks.
            int piece = 0;
            std::size_t j = i;
            while (true) {
                std::size_t k = j;
                while (k < para.size() && para[k] != ' ') ++k;
                piece += BudgetWidth(para.substr(j, k - j));
                std::size_t next = k;
                int blanks = 0;
                while (next < para.size() && para[next] == ' ') blanks += BudgetWidth(U' '), ++next;
                j = k;
                if (next < para.size() && glued(para[next])) {
                    piece += blanks;
                    j = next;
                    continue;
                }
                break;
            }
            if (piece > width) return budget.lines + 1;  // clipped, whatever the line
            if (!empty && line + pending + piece > width) {
                ++lines;
                line = piece;
            } else {
                line += pending + piece;
            }
            empty = false;
            pending = 0;
            while (j < para.size() && para[j] == ' ') pending += BudgetWidth(U' '), ++j;
            i = j;
        }
        start = end + 1;
    }
    return lines;
}

std::string VisibleName(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const Point& p : Points(utf8)) {
        // C0 and C1 controls, DEL, and the line and paragraph separators.
        const bool breaks = p.c < 0x20 || (p.c >= 0x7F && p.c < 0xA0) || p.c == 0x2028 || p.c == 0x2029;
        if (breaks)
            out.push_back('?');
        else
            out.append(utf8.substr(p.at, p.size));
    }
    return out;
}

std::string FitName(const std::string& text, const std::string& name, const TextBudget& budget) {
    if (name.empty() || BudgetLines(text, budget) <= budget.lines) return text;
    const std::size_t at = text.find(name);
    if (at == std::string::npos) return text;
    const std::string before = text.substr(0, at), after = text.substr(at + name.size());
    const std::vector<Point> points = Points(name);
    // Fewer and fewer characters kept, as many from the start as from the end.
    for (std::size_t keep = points.size(); keep-- > 0;) {
        const std::size_t head = (keep + 1) / 2, tail = keep / 2;
        std::string shortened = name.substr(0, head ? points[head - 1].at + points[head - 1].size : 0);
        shortened += kEllipsisUtf8;
        if (tail) shortened += name.substr(points[points.size() - tail].at);
        std::string candidate = before + shortened + after;
        if (BudgetLines(candidate, budget) <= budget.lines) return candidate;
    }
    return before + kEllipsisUtf8 + after;
}

}  // namespace zk
