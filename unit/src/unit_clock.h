// The unit's own clock: monotonic real time, run faster by the time scale, and movable forward
// on request so that long acquisitions can be tested without waiting.
#pragma once

#include <chrono>
#include <cmath>

namespace vsim {

class UnitClock {
 public:
  using Real = std::chrono::steady_clock;

  UnitClock() : m_realBase(Real::now()) {}

  // Unit time in seconds since the clock was started or reset.
  double now() const { return at(Real::now()); }
  double at(Real::time_point real) const {
    return m_unitBase + std::chrono::duration<double>(real - m_realBase).count() * m_scale;
  }
  double scale() const { return m_scale; }

  void setScale(double scale) {
    Real::time_point real = Real::now();
    m_unitBase = at(real);
    m_realBase = real;
    m_scale = scale;
  }
  void advance(double seconds) {
    if (std::isfinite(seconds) && seconds > 0.0) m_unitBase += seconds;
  }
  void reset(double scale) {
    m_realBase = Real::now();
    m_unitBase = 0.0;
    m_scale = scale;
  }
 private:
  Real::time_point m_realBase;
  double m_unitBase = 0.0;
  double m_scale = 1.0;
};

}  // namespace vsim
