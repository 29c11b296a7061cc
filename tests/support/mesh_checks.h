#pragma once

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace brisel::testing {

// True when every undirected edge of the triangles is shared by exactly two
// of them: the mesh is closed.
inline bool IsClosedMesh(const std::vector<int>& indices) {
  if (indices.empty() || indices.size() % 3 != 0) return false;
  std::map<std::pair<int, int>, int> edgeUses;
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      const int a = indices[t + static_cast<std::size_t>(e)];
      const int b = indices[t + static_cast<std::size_t>((e + 1) % 3)];
      ++edgeUses[{std::min(a, b), std::max(a, b)}];
    }
  }
  return std::all_of(edgeUses.begin(), edgeUses.end(), [](const auto& use) { return use.second == 2; });
}

}  // namespace brisel::testing
