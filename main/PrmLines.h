// The settings file as numbered lines, for the main window. The window applies and collects
// line by line (line 1 .. 123); this adapter turns them into the settings-file record and back,
// so the window's files need not see the record's header.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace varnelta::mainwin {

struct PrmLines {
    PrmLines();  // the default lines
    QString language;                // line 0
    std::array<int32_t, 124> v{};    // lines 1..123 (index 0 unused)
    int32_t& operator[](int line) { return v[static_cast<size_t>(line)]; }
    int32_t operator[](int line) const { return v[static_cast<size_t>(line)]; }
};

struct PrmLoadOutcome {
    bool fileFound = false;
    bool prmFRight = true;  // false: held (errMsg 6) or damaged (101 / 104)
    int errMsg = 0;
    int appliedLines = 0;   // lines 1..n applied (the rest keep what `lines` held)
};

// LoadPrmFile(path, mode) into `lines` (mode 0 start-up, 1 import): see the settings library.
PrmLoadOutcome loadPrmLines(const QString& path, int mode, PrmLines& lines, bool superUser);
// Writes the 124 lines (range rule applied by the writer); false with a reason on failure.
bool writePrmLines(const QString& path, const PrmLines& lines, QString* error);

}  // namespace varnelta::mainwin
