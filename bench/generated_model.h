#pragma once

#include <string>

namespace brisel::bench {

// Writes examples/generated_200.skt again: a branching skeleton of 200
// segments, like a coral. 0 on success.
int WriteGeneratedModel(const std::string& path);

}  // namespace brisel::bench
