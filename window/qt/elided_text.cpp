#include "window/qt/elided_text.h"

#include <algorithm>

namespace kumo::qt {

QString ElidedText(const QFontMetrics& metrics, const QString& text, int width) {
  // Twice what fits of average characters, and twice more while the head fits.
  qsizetype take = std::max(16, 2 * width / std::max(1, metrics.averageCharWidth()));
  while (take < text.size()) {
    if (text[take - 1].isHighSurrogate()) {
      ++take;
    }
    QString head = text.left(take);
    if (metrics.horizontalAdvance(head) > width) {
      return metrics.elidedText(head, Qt::ElideRight, width);
    }
    take *= 2;
  }
  return metrics.elidedText(text, Qt::ElideRight, width);
}

}  // namespace kumo::qt
