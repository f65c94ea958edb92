// Constant tables of the measuring unit: rate codes, sample rates and input ranges.
#pragma once

#include <array>
#include <cstdint>

namespace vsim {

// The unit's 27 rate codes in table order. Entries 0-22 are the oscilloscope time bases,
// 23-26 are only reached by the logger.
inline constexpr std::array<uint8_t, 27> kRateCodes = {
    0x00, 0x01, 0x02, 0x03, 0x04,                          // 100 MSa/s .. 5 MSa/s
    0x10, 0x11, 0x12, 0x13,                                // 2 MSa/s .. 200 KSa/s
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27,        // 100 KSa/s .. 500 Sa/s
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35,                    // 200 Sa/s .. 5 Sa/s
    0x40, 0x41, 0x42, 0x43};                               // 2 Sa/s .. 0.2 Sa/s

// Sample rate in samples per second of each rate-code table entry.
inline constexpr std::array<double, 27> kSampleRates = {
    100e6, 50e6, 20e6, 10e6, 5e6,
    2e6,   1e6,  500e3, 200e3,
    100e3, 50e3, 20e3, 10e3, 5e3, 2e3, 1e3, 500,
    200,   100,  50,    20,   10,  5,
    2,     1,    0.5,   0.2};

inline constexpr int kScopeTimeBases = 23;   // indexes 0-22
inline constexpr int kFirstRollTimeBase = 17; // roll in AUTO from 250 ms/div on
inline constexpr int kLastAutoScaleTimeBase = 16;

// Full scale (8 divisions) in volts of the unit's 8 input ranges, 10 mV/div to 2 V/div.
inline constexpr std::array<double, 8> kRangeFullScaleV = {0.08, 0.16, 0.4, 0.8,
                                                           1.6,  4.0,  8.0, 16.0};

inline constexpr int kRecordLength = 1024;   // samples per channel and block
inline constexpr int kTriggerIndex = 512;    // record index of the trigger point
inline constexpr int kDataBlockSize = 2049;  // CH1, CH2, status byte
inline constexpr int kScreenSamples = 500;   // samples across the 10 screen divisions

// Table index of a rate code, or -1.
constexpr int rateIndexOfCode(int code) {
  for (int i = 0; i < static_cast<int>(kRateCodes.size()); ++i)
    if (kRateCodes[i] == code) return i;
  return -1;
}

}  // namespace vsim
