// SPDX-License-Identifier: GPL-3.0-or-later
// The header style that keeps captions clear of the sort arrow.
#include "ui/sortheader.h"

#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>

namespace aphora {

namespace {

// The styles leave the caption a room that ends about where the sort arrow begins, and draw the
// arrow a few pixels into it: a caption in a narrow column loses its last letters under the arrow.
// Here the caption of a sorted column ends before the arrow, cut with "…" when it is too long.
class TSortHeaderStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element != CE_HeaderLabel || header == nullptr || header->sortIndicator == QStyleOptionHeader::None ||
        header->orientation != Qt::Horizontal)
      return QProxyStyle::drawControl(element, option, painter, widget);
    QStyleOptionHeader label = *header;
    const int arrowRoom = 2 * pixelMetric(PM_HeaderMargin, option, widget) + 2;
    label.rect.setRight(label.rect.right() - arrowRoom);
    label.text = label.fontMetrics.elidedText(label.text, Qt::ElideRight, std::max(0, label.rect.width()));
    QProxyStyle::drawControl(element, &label, painter, widget);
  }
};

}  // namespace

int CaptionWidth(const QHeaderView* header, int section) {
  const QString caption = header->model() ? header->model()->headerData(section, header->orientation()).toString() : QString();
  // The label's room is the section less a margin at either end, and a pixel of frame at each.
  return header->fontMetrics().horizontalAdvance(caption) + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
}

int DefaultWidthHoldingCaption(const QHeaderView* header, int section, int width, int defaultWidth) {
  return width == defaultWidth ? std::max(width, CaptionWidth(header, section)) : width;
}

void KeepCaptionsClearOfSortArrow(QHeaderView* header) {
  auto* style = new TSortHeaderStyle;
  style->setParent(header);
  header->setStyle(style);
}

}  // namespace aphora
