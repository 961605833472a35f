// A lane's values as the lanes and the hover show them, in the user's units
// (TLaneScaling), free of widgets: A/D lanes scaled with their unit, Quad with
// its revolutions when counts per revolution are set, logic lanes as 0 or 1.
#pragma once

#include <string>

#include "app/LaneScaling.h"
#include "logread/LogRecord.h"

// One of a lane's scale ends, Span the lane's from bottom to top: as many
// decimals as tell the two ends apart. Quad's revolutions follow on a second
// line.
std::string AxisText(TLane Lane, double Value, double Span, const TLaneScaling& Scaling);

// A value under the pointer: fine enough to tell two A/D counts or two
// quadrature counts apart, whatever the scale.
std::string HoverValueText(TLane Lane, double Value, const TLaneScaling& Scaling);

// What a pixel column reaches, "Min to Max", or one value when they are the same.
std::string HoverSpanText(TLane Lane, double Min, double Max, const TLaneScaling& Scaling);
