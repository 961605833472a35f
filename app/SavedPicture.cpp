#include "app/SavedPicture.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>
#include <cmath>

namespace {
constexpr int TitleMargin = 4;

void PaintTitled(QPainter& Painter, QWidget& Lanes, const QString& Title) {
  const QRect Row(0, 0, Lanes.width(), TitleHeight(Lanes));
  Painter.fillRect(Row, Lanes.palette().window());
  Painter.setFont(Lanes.font());
  Painter.setPen(Lanes.palette().color(QPalette::WindowText));
  const QRect Text = Row.adjusted(2 * TitleMargin, 0, -2 * TitleMargin, 0);
  Painter.drawText(Text, Qt::AlignLeft | Qt::AlignVCenter,
                   Lanes.fontMetrics().elidedText(Title, Qt::ElideMiddle, Text.width()));
  Lanes.render(&Painter, QPoint(0, Row.height()));
}
}  // namespace

int TitleHeight(const QWidget& Lanes) { return Lanes.fontMetrics().lineSpacing() + 2 * TitleMargin; }

QImage TitledImage(QWidget& Lanes, const QString& Title) {
  const qreal Ratio = Lanes.devicePixelRatioF();
  const auto Pixels = [Ratio](int Logical) { return static_cast<int>(std::ceil(Logical * Ratio)); };
  QImage Image(Pixels(Lanes.width()), Pixels(Lanes.height() + TitleHeight(Lanes)), QImage::Format_ARGB32_Premultiplied);
  Image.setDevicePixelRatio(Ratio);
  QPainter Painter(&Image);
  PaintTitled(Painter, Lanes, Title);
  return Image;
}

bool SaveTitledPdf(QWidget& Lanes, const QString& Title, const QString& Path) {
  QPdfWriter Writer(Path);
  Writer.setResolution(72);
  Writer.setPageSize(QPageSize(QSizeF(Lanes.width(), Lanes.height() + TitleHeight(Lanes)), QPageSize::Point));
  Writer.setPageMargins(QMarginsF());
  Writer.setCreator("Vantrel");
  Writer.setTitle(Title);
  QPainter Painter;
  if (!Painter.begin(&Writer)) return false;
  PaintTitled(Painter, Lanes, Title);
  return Painter.end();
}
