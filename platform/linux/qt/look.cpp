#include "platform/linux/qt/look.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QString>
#include <cmath>
#include <cstdint>
#include <string>

#include "forms/gif.h"

namespace zk::qtui {
namespace {

QString ArtPath(std::string_view name, const char* extension) {
    return QStringLiteral(":/zk/art/") + QString::fromUtf8(name.data(), qsizetype(name.size())) +
           QLatin1Char('.') + QLatin1String(extension);
}

// The artwork keeps each picture in the format it was drawn in.
QString FindArt(std::string_view name) {
    for (const char* ext : {"bmp", "gif", "ico", "cur"}) {
        const QString path = ArtPath(name, ext);
        if (QFile::exists(path)) return path;
    }
    return {};
}

unsigned Le16(const QByteArray& d, int at) {
    return unsigned(static_cast<unsigned char>(d[at])) |
           unsigned(static_cast<unsigned char>(d[at + 1])) << 8;
}

std::uint32_t Le32(const QByteArray& d, qsizetype at) {
    return std::uint32_t(Le16(d, int(at))) | std::uint32_t(Le16(d, int(at + 2))) << 16;
}

// An uncompressed DIB of 4, 8 or 24 bits at `at`: a BITMAPINFOHEADER, its palette,
// the rows bottom-up, each padded to 4 bytes. An icon or cursor entry (`masked`)
// has its height doubled and a 1-bit AND mask after the pixels, 1 = transparent.
// Null for any other kind, which is left to Qt's readers.
QImage FromDib(const QByteArray& d, qsizetype at, qsizetype pixelsAt, bool masked) {
    if (at < 0 || d.size() - at < 40 || Le32(d, at) < 40) return {};
    const qint32 width = qint32(Le32(d, at + 4));
    const qint32 rawHeight = qint32(Le32(d, at + 8));
    const unsigned bits = Le16(d, int(at + 14));
    const std::uint32_t compression = Le32(d, at + 16);
    const int height = masked ? rawHeight / 2 : rawHeight;
    if (width <= 0 || width > 4096 || height <= 0 || height > 4096 || Le16(d, int(at + 12)) != 1 ||
        compression != 0 || (bits != 4 && bits != 8 && bits != 24))
        return {};
    const qsizetype paletteAt = at + Le32(d, at);
    const std::uint32_t used = Le32(d, at + 32);
    const qsizetype colours = bits == 24 ? 0 : used ? qsizetype(used) : qsizetype(1) << bits;
    if (colours > 256) return {};
    if (pixelsAt < 0) pixelsAt = paletteAt + 4 * colours;
    const qsizetype stride = (qsizetype(width) * bits + 31) / 32 * 4;
    const qsizetype maskStride = (qsizetype(width) + 31) / 32 * 4;
    const qsizetype maskAt = pixelsAt + stride * height;
    if (paletteAt + 4 * colours > d.size() || maskAt > d.size() ||
        (masked && maskAt + maskStride * height > d.size()))
        return {};
    const auto* u = reinterpret_cast<const unsigned char*>(d.constData());
    QImage image(width, height, masked ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const qsizetype row = qsizetype(height - 1 - y);
        const unsigned char* src = u + pixelsAt + row * stride;
        const unsigned char* mask = u + maskAt + row * maskStride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb rgb;
            if (bits == 24) {
                rgb = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            } else {
                const unsigned index = bits == 8 ? src[x] : (src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
                if (index >= colours) return {};
                const unsigned char* c = u + paletteAt + 4 * qsizetype(index);
                rgb = qRgb(c[2], c[1], c[0]);
            }
            if (masked && (mask[x / 8] >> (7 - x % 8) & 1)) rgb = 0;
            out[x] = rgb;
        }
    }
    return image;
}

}  // namespace

QImage DecodeArt(const QByteArray& data, std::string_view extension) {
    if (extension == "gif") {
        GifPicture picture;
        if (!DecodeGif(reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size()),
                       picture))
            return {};
        QImage image(picture.width, picture.height, QImage::Format_RGB32);
        for (int y = 0; y < picture.height; ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            const std::uint32_t* in = picture.pixels.data() + std::size_t(y) * std::size_t(picture.width);
            for (int x = 0; x < picture.width; ++x) out[x] = 0xFF000000u | in[x];
        }
        return image;
    }
    if (extension == "bmp") {
        // BITMAPFILEHEADER: "BM", ..., where the pixels begin.
        if (data.size() < 14 || data[0] != 'B' || data[1] != 'M') return {};
        return FromDib(data, 14, qsizetype(Le32(data, 10)), false);
    }
    if (extension == "cur") {
        // The first entry of the ICONDIR, where its DIB lies.
        QPoint hot;
        if (!CursorHotSpot(data, hot)) return {};
        return FromDib(data, qsizetype(Le32(data, 6 + 12)), -1, true);
    }
    return {};
}

QImage DecodeIconEntry(const QByteArray& data, int size) {
    // ICONDIR (reserved, type 1 = icon, count), then 16 bytes an entry: its width
    // (0 for 256), ..., where its DIB lies. PNG entries are left to Qt.
    if (data.size() < 6 || Le16(data, 0) != 0 || Le16(data, 2) != 1) return {};
    const int count = int(Le16(data, 4));
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= data.size(); ++i) {
        const int at = 6 + 16 * i;
        const int width = static_cast<unsigned char>(data[at]);
        if ((width ? width : 256) != size) continue;
        const QImage image = FromDib(data, qsizetype(Le32(data, at + 12)), -1, true);
        if (image.width() == size && image.height() == size) return image;
    }
    return {};
}

namespace {

// The artwork at start goes through DecodeArt: Qt's readers would load its image
// plugins first, and scan for them.
QImage ReadArt(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString extension = path.section(QLatin1Char('.'), -1);
    return DecodeArt(file.readAll(), extension.toStdString());
}

}  // namespace

QRect PixelRect(const ControlDesign& c) {
    const int left = Px(c.left), top = Px(c.top);
    return QRect(left, top, Px(c.left + c.width) - left, Px(c.top + c.height) - top);
}

QColor ToColor(std::uint32_t color) {
    if (color == kSystemText) return QGuiApplication::palette().color(QPalette::ButtonText);
    if (color == kSystemFace) return QGuiApplication::palette().color(QPalette::Button);
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

QFont DesignFont(std::string_view face, double points, bool bold) {
    QFont font(face == "MS Sans Serif" ? QString::fromLatin1(kSansFace)
                                        : QString::fromUtf8(face.data(), qsizetype(face.size())));
    // Pixels, not points: 8.25 pt is 11 px at 96 dpi on every screen, so the text keeps
    // its place among pictures that have fixed pixel sizes.
    font.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    // Whole-pixel advances, as the bitmap face had: the blank runs of the texts then
    // take the width their lines were laid out for.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont DesignFont(const FormDesign& form, const ControlDesign& c) {
    return DesignFont(form.font, c.fontSize, c.bold);
}

QPixmap Picture(std::string_view name) {
    const QString path = FindArt(name);
    if (path.isEmpty()) return QPixmap();
    const QImage image = ReadArt(path);
    return image.isNull() ? QPixmap(path) : QPixmap::fromImage(image);
}

QIcon WindowIcon(std::string_view name) {
    // The 16 and 32 entries of the icon file, masked as the PNG copies of the same
    // pictures are; Qt's ICO reader would leave out the AND mask of these 24-bit
    // entries (their ground turning black), and its readers load every image plugin.
    QIcon icon;
    QFile ico(ArtPath(name, "ico"));
    if (ico.open(QIODevice::ReadOnly)) {
        const QByteArray data = ico.readAll();
        for (int size : {16, 32}) {
            const QImage image = DecodeIconEntry(data, size);
            if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    if (!icon.isNull()) return icon;
    for (const char* size : {"-16", "-32"}) {
        const QString png = ArtPath(std::string(name) + size, "png");
        if (QFile::exists(png)) icon.addFile(png);
    }
    if (!icon.isNull()) return icon;
    const QString path = FindArt(name);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

bool CursorHotSpot(const QByteArray& data, QPoint& hotSpot) {
    // ICONDIR (reserved, type 2 = cursor, count), then the first ICONDIRENTRY, whose
    // planes and bit-count fields hold the hot spot in a cursor file.
    if (data.size() < 6 + 16 || Le16(data, 0) != 0 || Le16(data, 2) != 2 || Le16(data, 4) == 0)
        return false;
    hotSpot = QPoint(int(Le16(data, 10)), int(Le16(data, 12)));
    return true;
}

QCursor HandCursor() {
    // Decoded once: every surface and list of both windows shows it. Never freed, as it
    // may outlive the application's end in the tests.
    static const QCursor* const hand = [] {
        QFile file(QStringLiteral(":/zk/art/hand.cur"));
        QPoint hot(0, 0);
        QByteArray data;
        if (file.open(QIODevice::ReadOnly)) data = file.readAll();
        QImage image = DecodeArt(data, "cur");
        if (image.isNull()) image = QImage::fromData(data, "CUR");
        if (image.isNull() || !CursorHotSpot(data, hot)) return new QCursor(Qt::PointingHandCursor);
        return new QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
    }();
    return *hand;
}

QCursor DesignCursor(Cursor cursor) {
    return cursor == Cursor::Hand ? HandCursor() : QCursor(Qt::ArrowCursor);
}

}  // namespace zk::qtui
