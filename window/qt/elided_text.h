// A line of text cut with "…" to fit a width, for rows that show the start of
// texts that may be much longer.
#pragma once

#include <QFontMetrics>
#include <QString>

namespace kumo::qt {

// What metrics.elidedText(text, Qt::ElideRight, width) gives, with only about
// what can show laid out: a head of text too wide for width cuts the same as
// the whole text, so a line of hundreds of characters costs what a few dozen do.
QString ElidedText(const QFontMetrics& metrics, const QString& text, int width);

}  // namespace kumo::qt
