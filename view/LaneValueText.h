// A lane's values as the lanes and the hover show them, in the user's units
// (TLaneScaling), free of widgets: engineering units, A/D lanes scaled with
// their unit, Quad with its revolutions when counts per revolution are set,
// logic lanes as 0 or 1.
#pragma once

#include <string>

#include "view/LaneScaling.h"
#include "format/LogRecord.h"

// The unit of a lane of the view by its index (the velocity lane's included),
// shown beside its name: the A/D lanes' own, "counts", "counts/s"; none for a
// logic lane.
std::string LaneUnit(std::size_t ViewLane, const TLaneScaling& Scaling);

// One of a lane's scale ends, Span the lane's from bottom to top: rounded as
// finely as tells the two ends apart. Quad's revolutions follow on a second
// line.
std::string AxisText(TLane Lane, double Value, double Span, const TLaneScaling& Scaling);
// The velocity lane's, its unit beside the lane's name: "500 k".
std::string VelocityAxisText(double Value, double Span);

// A value under the pointer.
std::string HoverValueText(TLane Lane, double Value, const TLaneScaling& Scaling);

// The velocity under the pointer, in rev/min too when counts per revolution are set.
std::string HoverVelocityText(double CountsPerSecond, const TLaneScaling& Scaling);

// What a pixel column reaches, "Min to Max", or one value when they are the same.
std::string HoverSpanText(TLane Lane, double Min, double Max, const TLaneScaling& Scaling);
