// The lanes as last painted, kept between paints. A live burst adds columns at
// the right of a view whose scale stays the same: only the columns that changed
// are painted again. Anything else (size, range, scales, colours, font, lanes
// shown, records, the reference burst's columns) paints the picture whole.
#pragma once

#include <QFont>
#include <QImage>
#include <optional>
#include <utility>

#include "app/LanePainter.h"

class TPlotPicture {
 public:
  // Brings the picture up to Scene; returns what was painted again, in
  // logical pixels (empty: nothing changed).
  QRect Update(const TPlotLayout& Layout, const TPlotScene& Scene, QSize Size, qreal Ratio, const QFont& Font);
  const QImage& Image() const { return FImage; }

 private:
  // What, when it changes, changes every pixel column.
  struct TFrame {
    QSize Size;
    qreal Ratio = 1;
    QFont Font;
    QPalette Palette;
    TPlotLayout Layout;
    double Begin = 0, Span = 0;
    std::array<std::pair<double, double>, ViewLaneCount> Scales{};
    TLaneScaling Scaling;
    bool Reference = false;  // a reference burst shown
    std::optional<double> TimeOriginUs;
    bool operator==(const TFrame&) const = default;
  };

  // The columns that changed since the last paint, [first, end).
  std::pair<std::size_t, std::size_t> Changed(const TPlotColumns& Columns, const TVelocityColumns* Velocity) const;

  std::optional<TFrame> FFrame;  // none: the next update paints whole
  TPlotColumns FColumns;         // as painted
  TVelocityColumns FVelocity;
  TPlotColumns FReferenceColumns;
  QImage FImage;
};

// Paints Scene over Area of a painter that was given nothing else yet: the
// ground, then the lanes from Area's pixel column on.
void PaintPlot(QPainter& Painter, const TPlotLayout& Layout, const TPlotScene& Scene, const QRect& Area);
