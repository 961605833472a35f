/*
 * Paints a title and, beneath it, a rendered widget, to an image or to a one-page PDF. Both go
 * through PaintTitled. The callers size the canvas with TitleHeight and PaintTitled places the
 * widget with it again, so the two results must agree or the lanes would be cut off at the bottom.
 */
#include "app/SavedPicture.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "view/PictureTitle.h"

namespace {
constexpr int TitleMargin = 4;

constexpr int TextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

// Broken between its parts only, never inside one.
QString Wrappable(const QString& Title) {
  QStringList Parts = Title.split(QString::fromUtf8(PictureTitleSeparator));
  // Word wrap does not break at a no-break space.
  for (QString& Part : Parts) Part.replace(' ', QChar(0x00A0));
  return Parts.join(QString::fromUtf8(PictureTitleSeparator));
}

QRect TextArea(const QWidget& Lanes, int Height) {
  // A widget 10 pixels wide would leave 10 - 16 = -6 for the text, so the width is held at 1 or
  // more.
  return QRect(2 * TitleMargin, 0, std::max(1, Lanes.width() - 4 * TitleMargin), Height);
}

void PaintTitled(QPainter& Painter, QWidget& Lanes, const QString& Title) {
  const int Height = TitleHeight(Lanes, Title);
  Painter.fillRect(QRect(0, 0, Lanes.width(), Height), Lanes.palette().window());
  // In the lanes' pixels, as their own texts are on any device: a PDF's points too.
  QFont Font = Lanes.font();
  Font.setPixelSize(QFontInfo(Font).pixelSize());
  Painter.setFont(Font);
  Painter.setPen(Lanes.palette().color(QPalette::WindowText));
  Painter.drawText(TextArea(Lanes, Height), TextFlags, Wrappable(Title));
  Lanes.render(&Painter, QPoint(0, Height));
}
}  // namespace

int TitleHeight(const QWidget& Lanes, const QString& Title) {
  // Measured with the area, flags and text that the drawing uses, so the lines break alike; the
  // great height keeps the text from being limited.
  const QRect Text = Lanes.fontMetrics().boundingRect(TextArea(Lanes, 1 << 16), TextFlags, Wrappable(Title));
  // An empty title still gets one line.
  return std::max(Text.height(), Lanes.fontMetrics().lineSpacing()) + 2 * TitleMargin;
}

QImage TitledImage(QWidget& Lanes, const QString& Title) {
  const qreal Ratio = Lanes.devicePixelRatioF();
  const auto Pixels = [Ratio](int Logical) { return static_cast<int>(std::ceil(Logical * Ratio)); };
  const int Height = Lanes.height() + TitleHeight(Lanes, Title);
  QImage Image(Pixels(Lanes.width()), Pixels(Height), QImage::Format_ARGB32_Premultiplied);
  Image.setDevicePixelRatio(Ratio);
  QPainter Painter(&Image);
  PaintTitled(Painter, Lanes, Title);
  return Image;
}

bool SaveTitledPdf(QWidget& Lanes, const QString& Title, const QString& Path) {
  QPdfWriter Writer(Path);
  // At 72 dots an inch one device unit is one point, so the widget's pixels become points one to
  // one.
  Writer.setResolution(72);
  const int Height = Lanes.height() + TitleHeight(Lanes, Title);
  // Page size and margins must be set before begin() starts the first page.
  Writer.setPageSize(QPageSize(QSizeF(Lanes.width(), Height), QPageSize::Point));
  Writer.setPageMargins(QMarginsF());
  Writer.setCreator("Vantrel");
  Writer.setTitle(Title);
  QPainter Painter;
  if (!Painter.begin(&Writer)) return false;
  PaintTitled(Painter, Lanes, Title);
  return Painter.end();
}
