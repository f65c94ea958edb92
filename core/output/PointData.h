#pragma once
// The point-data export of the stopped oscilloscope (menu "Save as REP(Point detector)"): the
// header record from the settings the samples were taken with, and the writing of the file.

#include "OsFile.h"
#include "OutputResult.h"

#include <QString>

#include <cstdint>
#include <span>

namespace varnelta {

struct TScopeSettings;

// The header record (WriteRepHeader) from the settings: time-base index, 1,024 samples, range
// indexes, offset-knob tops (kept minus 12, as the reader keeps them), trigger source and the
// edge of that source, couplings, probes.
TPreTPARAM pointDataParam(const TScopeSettings& settings);

// Writes the point-data file: refuses without a received waveform (NoWaveform); an existing
// target another program holds is Locked with msgId 106 (MSGE0106) and left alone; a record
// the file cannot hold, or fewer than 1,024 samples per channel, is Refused; otherwise header
// and data go to a temporary file renamed over path (WriteFailed leaves a previous file whole).
// The completion message (MSGI0105) is the caller's to show on Written only.
TOutputResult SavePointData(const QString& path, const TPreTPARAM& param,
                            std::span<const uint16_t> raw1, std::span<const uint16_t> raw2,
                            bool waveReceived);

} // namespace varnelta
