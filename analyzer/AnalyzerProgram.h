// What differs between the two programs built on the analyzer window: the Data Analyzer and
// (later) the Point Detector. The window reads everything program-specific from this record, so
// a second build only supplies another record.
#pragma once

#include <QString>
#include <QStringList>

#include "DefaultSettings.h"
#include "UiServices.h"
#include "locale/TLocale.h"

namespace varnelta::analyzer {

struct TAnalyzerProgram {
    TProgramKind kind = TProgramKind::Analyzer;
    QString mutexName;         // single-instance name
    QString appTitle;          // application title before the message table exists
    QString captionId;         // caption of the window and of its message boxes (logger file / no file)
    QString captionPreTId;     // caption while a pre-trigger file is open
    QString openFilterId;      // filter text of the open dialog ("description|*.ext")
    QStringList extraPatterns; // further patterns listed by the open dialog's first filter
    QString openTitleId;       // title of the open dialog
    QString defaultExt;        // added to a name typed without extension
    SettingsProgram settings = SettingsProgram::Analyzer;  // language dialog's default file
    QString paramFile;         // settings file in the program folder ("param.vqz")
    QString exParamFile;       // window positions and FFT choices ("ex_param.vqz")
    QString startedCaption;    // caption of the "already been started" box
};

// The Data Analyzer: logger ("DL") and pre-trigger ("PT") recordings. The main program saves
// pre-trigger recordings as ".ptr", so the open dialog lists them beside ".dat".
const TAnalyzerProgram& dataAnalyzerProgram();

// The Point Detector: one-screen point-data files (".rep", kind "OS") with the windowed analysis.
const TAnalyzerProgram& pointDetectorProgram();

// The open dialog of a program: initial folder "./", filter 1, the program's title and filter.
FileDialogSpec analyzerOpenDialog(const TAnalyzerProgram& prog, const MsgLookup& lookup);

}  // namespace varnelta::analyzer
