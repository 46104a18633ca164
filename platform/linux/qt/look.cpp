#include "platform/linux/qt/look.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QString>
#include <cmath>
#include <string>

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
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QIcon WindowIcon(std::string_view name) {
    // Qt's ICO reader leaves out the AND mask of 24-bit entries, so their transparent
    // ground would turn black: the PNG copies of the same pictures keep it.
    QIcon icon;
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
    // Decoded once: every surface and list of both windows shows it, and each decoding
    // goes through the image plugins. Never freed, as it may outlive the application's
    // end in the tests.
    static const QCursor* const hand = [] {
        QFile file(QStringLiteral(":/zk/art/hand.cur"));
        QPoint hot(0, 0);
        QByteArray data;
        if (file.open(QIODevice::ReadOnly)) data = file.readAll();
        const QImage image = QImage::fromData(data, "CUR");
        if (image.isNull() || !CursorHotSpot(data, hot)) return new QCursor(Qt::PointingHandCursor);
        return new QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
    }();
    return *hand;
}

QCursor DesignCursor(Cursor cursor) {
    return cursor == Cursor::Hand ? HandCursor() : QCursor(Qt::ArrowCursor);
}

}  // namespace zk::qtui
