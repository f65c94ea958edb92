// The unit's input offsets and the maintenance commands that trim them. Each of the 16
// channel/range pairs (CH1 ranges 0-7, CH2 ranges 8-15) carries an offset error (from the
// signal settings), a working trim, a stored trim (kept in the state file) and a factory trim.
// A sample's zero row is the MO offset field + error - working trim.
#pragma once

#include <array>
#include <string>

namespace vsim {

class MaintenanceEngine {
 public:
  static constexpr int kPairs = 16;
  // Limits of the adjustment measurement, in counts of the range.
  static constexpr int kTrimLimit = 32;        // the offset converter reaches no further
  static constexpr int kInputLimit = 64;       // beyond this the input carries a voltage
  static constexpr double kNoiseLimit = 12.0;  // standard deviation of the samples
  static constexpr int kRestoreSteps = 8;      // TL progress digits 1..8

  // Answers of the adjustment order ("Y" + code).
  enum AdjustCode { kAdjustOk = 0, kAdjustTrimRange = 1, kAdjustNoise = 2, kAdjustNotZero = 3 };

  // statePath: the state file; empty keeps everything in memory only.
  explicit MaintenanceEngine(std::string statePath = {});

  static int pair(int ch, int range) { return ch * 8 + range; }

  // Counts the working trim takes off the zero row of a channel/range.
  int workingTrim(int p) const { return m_working[p]; }
  int storedTrim(int p) const { return m_stored[p]; }
  int factoryTrim(int p) const { return m_factory[p]; }

  // Adjusts one pair from a measurement at zero row kMeasureRow without trim: the samples'
  // mean minus that row and their standard deviation. Sets the working trim on success.
  static constexpr int kMeasureRow = 128;
  AdjustCode adjust(int p, double meanDeviation, double stdDev);

  // MT: the working trims become the stored ones (written to the state file). False when the
  // state file cannot be written; the stored trims then stay as they were.
  bool store();

  // TI starts the return to the factory trims, each TL advances it one step and answers the
  // step; at the last step working and stored trims become the factory ones. A TL without a
  // restore in progress answers the last restore's final step, or 0 when none ran.
  void startRestore();
  struct Step {
    int digit = 0;
    bool ok = true;  // false: the state file could not be written at the last step
  };
  Step restoreStep();

  // Back to power-on: working trims from the stored ones in the state file.
  void powerOn();

 private:
  bool writeState(const std::array<int, kPairs>& stored);

  std::string m_path;
  std::array<int, kPairs> m_working{};
  std::array<int, kPairs> m_stored{};
  std::array<int, kPairs> m_factory{};
  int m_restore = -1;   // steps done of a running restore, -1 none running
  int m_lastDigit = 0;  // answered when no restore runs
};

}  // namespace vsim
