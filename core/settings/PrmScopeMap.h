#pragma once
// Between the settings file record and the oscilloscope settings model: the scope fields that
// the settings file keeps. Knob positions, cursor and logger fields stay with the window.

#include "PrmFile.h"
#include "ScopeSettings.h"

namespace varnelta {

// Applies the record's scope lines to the model the way reading the settings file does: time
// base (clamped to 22), probes, sensor (a sensor other than the probe sets both probes to 1:1),
// ranges, coupling, trigger kind, source and edges, start/stop edges, offsets, displayed
// waveform, and line 28 as the trigger level of CH1 and of CH2. m_iTrigT is not taken from the
// record: the window derives it from the trigger-time knob.
void applyPrmToScope(const TPrmRecord& rec, TScopeSettings& scope);

// Stores the model's scope fields into the record for writing: line 28 is the trigger level of
// the selected trigger source (m_iLVPos of the trigger channel index).
void storeScopeToPrm(const TScopeSettings& scope, TPrmRecord& rec);

} // namespace varnelta
