// Shared checks on 1,024-sample records.
#pragma once

#include <cstdint>
#include <vector>

// Record indexes i where the samples cross `level`: rising when s[i-1] < level <= s[i],
// falling when s[i-1] > level >= s[i].
inline std::vector<int> crossings(const uint8_t* s, int level, bool rising) {
  std::vector<int> out;
  for (int i = 1; i < 1024; ++i) {
    bool hit = rising ? (s[i - 1] < level && s[i] >= level) : (s[i - 1] > level && s[i] <= level);
    if (hit) out.push_back(i);
  }
  return out;
}

inline bool crossesAt(const uint8_t* s, int i, int level, bool rising) {
  return rising ? (s[i - 1] < level && s[i] >= level) : (s[i - 1] > level && s[i] <= level);
}
