#pragma once

#include <cfloat>
#include <climits>

namespace brisel {

// The ranges the parameter dialogs give their number rows.
struct InspectorLimits {
  double Minimum;
  double Maximum;
};

inline constexpr InspectorLimits kAnyInt{INT_MIN, INT_MAX};
inline constexpr InspectorLimits kPositiveFloat{FLT_MIN, FLT_MAX};
inline constexpr InspectorLimits kPositiveDouble{DBL_MIN, DBL_MAX};

}  // namespace brisel
