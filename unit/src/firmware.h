// The unit's firmware: reads command lines, runs them against the unit's state and produces
// the bytes it answers. One handler per command code; acquisition modes live in engines of
// their own (oscilloscope today; logger, pre-trigger and maintenance slot in beside it).
#pragma once

#include <string>
#include <string_view>

#include "scope_engine.h"
#include "signal_model.h"
#include "unit_clock.h"

namespace vsim {

struct Reply {
  bool present = false;     // commands without acknowledge answer nothing
  std::string bytes;        // acknowledge line with its carriage return, or a data block
  double delayUnit = 0.0;   // unit seconds the firmware needs before the reply goes out
};

class Firmware {
 public:
  // Mode digits answered to MG.
  enum Mode { kModeIdle = 1, kModeScope = 2, kModeLogger = 3, kModePreTrigger = 6 };

  explicit Firmware(const UnitClock& clock, const SignalConfig& signals = SignalConfig::defaults())
      : m_clock(&clock), m_signals(signals) {}

  // Runs one command line (without its carriage return).
  Reply execute(std::string_view line);

  SignalConfig& signals() { return m_signals; }
  const ScopeEngine& scope() const { return m_scope; }
  int mode() const { return m_mode; }

  // Time the unit takes to measure the inputs for auto scale (unit seconds).
  static constexpr double kAutoScaleTime = 0.5;

 private:
  using Handler = Reply (Firmware::*)(std::string_view params);
  struct Command {
    char code[3];
    Handler handler;  // nullptr: a plain "Y" acknowledge
    bool acknowledged;
  };
  static const Command kCommands[];

  static Reply ack(std::string_view text);
  static Reply refuse();

  Reply cmdModeQuery(std::string_view);
  Reply cmdScopeSettings(std::string_view p);
  Reply cmdFetch(std::string_view);
  Reply cmdRun(std::string_view);
  Reply cmdStop(std::string_view);
  Reply cmdCalOn(std::string_view);
  Reply cmdCalOff(std::string_view);
  Reply cmdTrigger(std::string_view p);
  Reply cmdSinglePoll(std::string_view);
  Reply cmdIdle(std::string_view);
  Reply cmdAutoScale(std::string_view);
  Reply cmdPreTrigProgress(std::string_view);

  const UnitClock* m_clock;
  SignalConfig m_signals;
  ScopeEngine m_scope;
  int m_mode = kModeIdle;
  DataBlock m_block;
};

// Parses `digits` fixed-width upper- or lower-case hexadecimal characters; -1 when malformed.
int parseHex(std::string_view s);

}  // namespace vsim
