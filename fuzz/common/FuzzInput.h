// What the fuzz targets do with an input before the reader is called: its bytes as a QByteArray
// or as Latin-1 / UTF-8 text, from its start or after the leading bytes that choose a target's
// options; the set-up a target makes once per process, before its first input; and the check
// that stops the run (libFuzzer keeps the input) when a rule does not hold.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzinput {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

inline bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The input's bytes after its first `skip` (none when it is no longer).
inline QByteArray bytesOf(const uint8_t* data, size_t size, size_t skip = 0)
{
    if (skip >= size)
        return {};
    return QByteArray(reinterpret_cast<const char*>(data + skip), static_cast<qsizetype>(size - skip));
}

// The same bytes read as Latin-1 text (one character a byte), as the unit's answers are.
inline QString latin1Of(const uint8_t* data, size_t size, size_t skip = 0)
{
    if (skip >= size)
        return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(data + skip), static_cast<qsizetype>(size - skip));
}

// The same bytes read as UTF-8 text.
inline QString utf8Of(const uint8_t* data, size_t size, size_t skip = 0)
{
    if (skip >= size)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(data + skip), static_cast<qsizetype>(size - skip));
}

// The target's set-up of type T, made by the first call (from LLVMFuzzerInitialize, see
// VARNELTA_FUZZ_SETUP) and the same object for every input after.
template <typename T>
T& setup()
{
    static T s;
    return s;
}

}  // namespace fuzzinput

// Defines the target's LLVMFuzzerInitialize: it makes the set-up of type T before the first input.
#define VARNELTA_FUZZ_SETUP(T)                                  \
    extern "C" int LLVMFuzzerInitialize(int*, char***)          \
    {                                                           \
        fuzzinput::setup<T>();                                  \
        return 0;                                               \
    }
