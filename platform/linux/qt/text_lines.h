#pragma once
// How a label breaks its text into lines: at explicit line ends, and, when it wraps,
// between words so that each line fits the width. A line is never broken inside a
// word; a word wider than the label stays whole on its own line and is clipped.
// A run of blanks that opens the text stays on the first line, even when that line
// holds nothing else: texts use such runs to push their words onto the next line.

#include <QString>
#include <QStringList>
#include <functional>

namespace zk::qtui {

using MeasureFn = std::function<double(const QString&)>;

QStringList LayOutLines(const QString& text, double width, bool wrap, const MeasureFn& measure);

}  // namespace zk::qtui
