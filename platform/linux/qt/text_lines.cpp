#include "platform/linux/qt/text_lines.h"

namespace zk::qtui {
namespace {

// Blanks where a line breaks are not drawn and do not count for its alignment; a
// line of blanks alone is kept as it is (it shows nothing either way).
QString TrimEnd(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == QLatin1Char(' ')) --end;
    return end == 0 ? line : line.left(end);
}

void WrapParagraph(const QString& text, double width, const MeasureFn& measure,
                   QStringList& lines) {
    qsizetype pos = 0;
    const qsizetype n = text.size();
    auto blanksFrom = [&](qsizetype at) {
        qsizetype end = at;
        while (end < n && text[end] == QLatin1Char(' ')) ++end;
        return end;
    };

    // The opening blanks belong to the first line.
    qsizetype end = blanksFrom(0);
    QString line = text.left(end);
    pos = end;
    while (pos < n) {
        qsizetype wordEnd = pos;
        while (wordEnd < n && text[wordEnd] != QLatin1Char(' ')) ++wordEnd;
        const QString word = text.mid(pos, wordEnd - pos);
        const qsizetype blanksEnd = blanksFrom(wordEnd);
        const QString blanks = text.mid(wordEnd, blanksEnd - wordEnd);

        const QString candidate = line + word;
        if (line.isEmpty() || measure(TrimEnd(candidate)) <= width) {
            line = candidate + blanks;
        } else {
            lines.push_back(TrimEnd(line));
            line = word + blanks;
        }
        pos = blanksEnd;
    }
    lines.push_back(TrimEnd(line));
}

}  // namespace

QStringList LayOutLines(const QString& text, double width, bool wrap, const MeasureFn& measure) {
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    flat.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& paragraph : flat.split(QLatin1Char('\n'))) {
        if (wrap)
            WrapParagraph(paragraph, width, measure, lines);
        else
            lines.push_back(TrimEnd(paragraph));
    }
    return lines;
}

}  // namespace zk::qtui
