#pragma once
// The analyzers' cursor record CurPos, as the screen's measurements read it and "param.vqz"
// stores it: per channel X1, X2 (columns 0-1023), Y1, Y2 (rows 0-256 from the bottom) and the
// trigger level (row 0-256).

#include <array>
#include <cstdint>

namespace varnelta {

enum AnalyzerCursorEntry : int { kCurX1 = 0, kCurX2, kCurY1, kCurY2, kCurTrigLevel };
using TAnalyzerCurPos = std::array<std::array<int32_t, 5>, 2>;

} // namespace varnelta
