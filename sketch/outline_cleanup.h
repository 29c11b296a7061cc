#pragma once

#include <vector>

#include "core/point2d.h"

namespace brisel {

// A hand-drawn closed outline made fit for triangulation, pure geometry:
// repeated points are merged and zero-width spikes (a point where the stroke
// turns straight back onto the edge it came along) are taken out; when the
// outline then crosses itself only because the end of the stroke overshot
// its start, the small loop beyond the crossing is cut off. An outline with
// none of these comes back unchanged. It may still cross itself elsewhere,
// and it may be left with fewer than three points.
std::vector<Point2D> CleanOutline(const std::vector<Point2D>& points);

// The repeated points and zero-width spikes taken out, the start and end of
// the closed outline included.
std::vector<Point2D> WithoutSpikes(const std::vector<Point2D>& points);

// The outline with the loop cut off where its last stretch crosses its first
// one, when that loop holds at most a fifth of the outline's length; the
// outline unchanged when there is no such crossing.
std::vector<Point2D> WithoutOvershoot(const std::vector<Point2D>& points);

}  // namespace brisel
