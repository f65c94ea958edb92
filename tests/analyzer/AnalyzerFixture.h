// The analyzer window in a temporary folder with scripted dialogs, and small recordings written
// with the core writers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "DlFile.h"
#include "PtFile.h"
#include "UiServices.h"
#include "AnalyzerWindow.h"

namespace varnelta::analyzer::testing {

// Interleaved data area of n records: CH1 and CH2 bytes from the two functions of the record index.
QByteArray makeSamples(int64_t n, const std::function<uint8_t(int64_t)>& ch1, const std::function<uint8_t(int64_t)>& ch2);

// A logger header: sampling index, end status, offsets as stored (knob top minus 12).
ZELK72PARAM loggerHeader(int sampleTime = 0, const char* status = "TR");

class AnalyzerFixture {
public:
    // programFolder: the window's program folder; empty: no settings files.
    explicit AnalyzerFixture(const QString& programFolder = {});
    ~AnalyzerFixture();

    TForm1& w() { return *m_w; }
    TScriptedUiServices& ui() { return m_ui; }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Writes a logger (DL) or pre-trigger (PT) file into the folder; returns its path.
    QString writeLogger(const QString& name, const ZELK72PARAM& rec, const QByteArray& samples);
    QString writePreTrigger(const QString& name, const TPreTPARAM& rec, const QByteArray& samples);
    // Writes raw bytes (for files the writers refuse to write).
    QString writeRaw(const QString& name, const QByteArray& bytes);

    // File > Open with the dialog answering `path` (nullopt: cancelled).
    void open(const std::optional<QString>& path);
    // The window closed and destroyed.
    void destroyWindow();

private:
    QTemporaryDir m_dir;
    TScriptedUiServices m_ui;
    std::unique_ptr<TForm1> m_w;
};

// Pixels of a colour in a column range of the graph's picture.
int countColour(const QImage& img, const QColor& c, int x0 = 0, int x1 = 1023, int y0 = 0, int y1 = 256);

}  // namespace varnelta::analyzer::testing
