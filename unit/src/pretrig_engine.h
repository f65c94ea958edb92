// Pre-trigger capture of the unit: a record of 524,288 samples per channel taken into the unit's
// own memory at the rate of the MP time base, through range, offset and coupling. PR arms it; the
// first half (262,144 samples) fills, then the unit waits for the trigger of PT; the trigger
// sample becomes record index 262,144 (the sample before it on one side of the level, the
// trigger sample at it or beyond, as in the oscilloscope), and the second half follows it.
//
// Nothing runs in the background: the state is worked out from the unit's clock whenever a
// command looks at it, and the samples are made from the signal model when the record is first
// read out. The capture belongs to the unit, not to the program: its settings, its first sample
// and the unit time elapsed since the start (with the wall-clock time it was noted at) live in the
// state file, so a capture goes on while no program has the unit loaded and a program loaded
// later finds it in progress or complete. Time that passes while no program has the unit loaded
// counts at the time scale of the program that loads it next.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scope_engine.h"
#include "signal_model.h"
#include "unit_clock.h"

namespace vsim {

class PreTrigEngine {
 public:
  static constexpr int kRecordSamples = 524288;    // per channel
  static constexpr int kTriggerSample = 262144;    // record index of the trigger point
  static constexpr int kPages = 32;
  static constexpr int kPageBytes = 32768;         // 16,384 CH1, CH2 pairs
  // Rate-code table indexes MP accepts: 2 MSa/s (code 10) .. 5 Sa/s (code 35).
  static constexpr int kFirstRateIndex = 5;
  static constexpr int kLastRateIndex = 22;
  // Samples the trigger search looks at per command, so a long wait for a rare edge is spread
  // over the polls rather than stalling one of them.
  static constexpr int64_t kScanBudget = 1 << 18;
  // AUTO stops waiting for an edge after this much unit time beyond 1,024 samples and takes the
  // trigger point itself, as the oscilloscope's AUTO free-runs.
  static constexpr double kAutoWait = 0.05;

  // PL state digits.
  enum State { kIdle = 0, kPre = 1, kWaiting = 2, kPost = 3, kComplete = 4 };

  // statePath: the state file; empty keeps the record in memory only.
  PreTrigEngine(const UnitClock& clock, std::string statePath);

  // Settings of the next capture (MP, PT). A running or held record keeps its own.
  ScopeSettings& settings() { return m_next; }
  std::array<int, 2>& probes() { return m_nextProbe; }
  // Settings of the held record, or of the next capture when none is held (for the zero shift).
  ScopeSettings& recordSettings() { return m_rec.active ? m_rec.set : m_next; }

  // PR: a new capture with the settings of MP and PT starts at unit time `now`; any record
  // held so far is dropped.
  void arm(bool calibration, double now);
  // PS: a capture in progress ends and is dropped; a complete record stays (it can be read again).
  void stop(const SignalConfig& cfg, double now);
  // MW and the other modes' settings: the memory goes to another use, the record is dropped.
  void clear();
  // Power cycle: the record is gone from the unit and from the state file.
  void powerCycle();

  // State at unit time `now`; moves the capture on as far as the clock says.
  State state(const SignalConfig& cfg, double now);
  // "Y" + state digit + the progress byte (2 hex digits): 200 x the share of the current half.
  std::string statusReply(const SignalConfig& cfg, double now);
  // The settings stored with the record (or those of the next capture): the settings body of
  // the auto-scale reply plus the two probe digits, 17 characters, after "Y".
  std::string settingsReply() const;
  // PG: page `n` (0..31) of a complete record, CH1 and CH2 alternating; false when no complete
  // record is held or n is out of range (the unit answers nothing).
  bool page(const SignalConfig& cfg, double now, int n, std::string& out);

  // Notes the elapsed unit time with the wall clock in the state file while a capture is under
  // way; call before the unit's clock jumps or changes its scale.
  void anchor(double now);

  // Absolute sample number of record index 0, of the trigger point; -1 while not known.
  int64_t recordFirstSample() const;

 private:
  struct Record {
    bool active = false;
    ScopeSettings set;
    std::array<int, 2> probe{0, 0};
    bool calibration = false;
    int64_t kArm = 0;       // absolute number of the first sample taken after PR
    int64_t jTrig = -1;     // samples after kArm of the trigger sample; -1 not yet
    bool complete = false;
    // Unit time of PR on this run's clock; known once `attached`. A record read from the state
    // file carries the elapsed time at a wall-clock moment instead.
    bool attached = false;
    double tArm = 0.0;
    double savedElapsed = 0.0;
    double savedWall = 0.0;
  };

  void attach(double now);
  void advance(const SignalConfig& cfg, double now);
  int64_t acquired(double now) const;
  void makeData(const SignalConfig& cfg);
  void save(double now);
  void load();

  const UnitClock* m_clock;
  std::string m_path;
  ScopeSettings m_next;
  std::array<int, 2> m_nextProbe{0, 0};
  Record m_rec;
  int64_t m_scanNext = 0;          // next j the trigger search looks at
  std::vector<uint8_t> m_data;     // the complete record, interleaved, once read out
};

}  // namespace vsim
