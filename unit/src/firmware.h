// The unit's firmware: reads command lines, runs them against the unit's state and produces
// the bytes it answers. One handler per command code; acquisition modes live in engines of
// their own (oscilloscope, logger, pre-trigger, maintenance).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "logger_engine.h"
#include "maintenance_engine.h"
#include "pretrig_engine.h"
#include "scope_engine.h"
#include "signal_model.h"
#include "unit_clock.h"

namespace vsim {

struct Reply {
  bool present = false;     // commands without acknowledge answer nothing
  std::string bytes;        // acknowledge line with its carriage return, or a data block
  bool dataBlock = false;   // bytes are data (a block or a page), not an acknowledge line
  double delayUnit = 0.0;   // unit seconds the firmware needs before the reply goes out
};

class Firmware {
 public:
  // Mode digits answered to MG.
  enum Mode { kModeIdle = 1, kModeScope = 2, kModeLogger = 3, kModePreTrigger = 6 };

  // statePath: the state file that keeps the stored offset trims and the pre-trigger record;
  // empty keeps them in memory.
  explicit Firmware(const UnitClock& clock, const SignalConfig& signals = SignalConfig::defaults(),
                    std::string statePath = {})
      : m_clock(&clock), m_signals(signals), m_preTrig(clock, statePath),
        m_maintenance(std::move(statePath)) {}

  // Runs one command line (without its carriage return).
  Reply execute(std::string_view line);

  SignalConfig& signals() { return m_signals; }
  const ScopeEngine& scope() const { return m_scope; }
  LoggerEngine& logger() { return m_logger; }
  const LoggerEngine& logger() const { return m_logger; }
  // The logger bytes due by unit time `now`, at most `room` of them, appended to `out`.
  size_t loggerBytes(double now, std::string& out, size_t room) {
    return m_logger.produce(m_signals, m_scope.calibration(), now, out, room);
  }
  const MaintenanceEngine& maintenance() const { return m_maintenance; }
  PreTrigEngine& preTrig() { return m_preTrig; }
  // The mode digit MG answers: 6 while a pre-trigger record is held or being captured.
  int mode();

  // Time the unit takes to measure the inputs for auto scale (unit seconds).
  static constexpr double kAutoScaleTime = 0.5;
  // Time the unit takes to measure a channel for the offset adjustment (unit seconds).
  static constexpr double kAdjustTime = 0.2;
  static constexpr int kAdjustRateIndex = 12;  // 10 kSa/s
  // Firmware version answered to MR: "Y" + major digit + minor digit.
  static constexpr const char* kFirmwareVersion = "13";

 private:
  using Handler = Reply (Firmware::*)(std::string_view params);
  struct Command {
    char code[3];
    Handler handler;  // nullptr: a plain "Y" acknowledge
    bool acknowledged;  // false: the command answers nothing (PG answers data: true)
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
  Reply cmdLoggerSettings(std::string_view p);
  Reply cmdLoggerTrigger(std::string_view p);
  Reply cmdLoggerRun(std::string_view);
  Reply cmdLoggerStop(std::string_view);
  Reply cmdAutoScale(std::string_view);
  Reply cmdPreTrigSettings(std::string_view p);
  Reply cmdPreTrigTrigger(std::string_view p);
  Reply cmdPreTrigRun(std::string_view);
  Reply cmdPreTrigProgress(std::string_view);
  Reply cmdPreTrigPage(std::string_view p);
  Reply cmdPreTrigStop(std::string_view);
  Reply cmdPreTrigStored(std::string_view);
  Reply cmdAdjust(std::string_view p);
  Reply cmdStoreAdjustment(std::string_view);
  Reply cmdFactoryRestore(std::string_view);
  Reply cmdFactoryProgress(std::string_view);
  Reply cmdVersion(std::string_view);

  // The offset error minus the working trim of both channels at their current ranges.
  void applyZeroShift();

  const UnitClock* m_clock;
  SignalConfig m_signals;
  ScopeEngine m_scope;
  LoggerEngine m_logger;
  PreTrigEngine m_preTrig;
  MaintenanceEngine m_maintenance;
  int m_mode = kModeIdle;
  DataBlock m_block;
};

// Parses `digits` fixed-width upper- or lower-case hexadecimal characters; -1 when malformed.
int parseHex(std::string_view s);
// Parses exactly 8 hexadecimal characters into 32 bits; false when malformed.
bool parseHex32(std::string_view s, uint32_t& out);

}  // namespace vsim
