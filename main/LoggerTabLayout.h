// Controls of the "Data Logger" tab (TabLogM), created under their names. The tab's behaviour
// is in LoggerTabBinder.cpp; its rules are in core (TLoggerSettings).
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace varnelta::mainwin {

// Colours of the logging patterns (icons 0..3) and of the trigger groups.
inline const QColor kLogYellow(255, 255, 0);
inline const QColor kLogSkyBlue(166, 202, 240);
inline const QColor kLogFuchsia(255, 0, 255);
inline const QColor kLogLime(0, 255, 0);
inline const QColor kLogSilver(192, 192, 192);

struct LoggerControls {
    QComboBox *cmbDAQPat = nullptr, *cmbTrigSet = nullptr;
    QLineEdit* txtMeasTime = nullptr;
    QComboBox* cmbMeasTimeU = nullptr;
    QCheckBox* chkRepMode = nullptr;
    QLabel *lblLogStartT = nullptr, *lblLogStartV = nullptr, *lblLogEndT = nullptr, *lblLogEndV = nullptr;
    // The record and interrupt buttons in the right-hand panel (where the oscilloscope's run and
    // stop buttons are).
    QPushButton *btnRec = nullptr, *btnLogStop = nullptr;
    // Progress of a running measurement: elapsed time and bytes, and a gauge of the expected size.
    QLabel* lblLogProgress = nullptr;
    QProgressBar* GaugeLog = nullptr;

    // One trigger group: start (0) and stop (1).
    struct Group {
        QGroupBox* grp = nullptr;            // grpDAQTSta, grpDAQTEnd
        QLabel* lblCH = nullptr;             // "Trigger CH" (Label30, Label28)
        QComboBox* cmbCH = nullptr;          // cmbStartTCH, cmbStopTCH
        QPushButton* btnEdge[3] = {};        // btnstaTRise .. btnstoTBoth
        QLabel* lblEdge = nullptr;           // lblTrigStaK, lblTrigStoK
        QLabel* lblLevel = nullptr;          // lblTStartVal, lblTStopVal
        QLabel* lblLimit = nullptr;          // "Time Limit" (Label29, Label22)
        QCheckBox* chkLimit = nullptr;       // ChkSetStaLimit, ChkSetStoLimit
        QLineEdit* txtLimit = nullptr;       // txtMeasTimeSta, txtMeasTimeSto
        QComboBox* cmbLimitU = nullptr;      // cmbStaLimTimeU, cmbStoLimTimeU
    } grp[2];
};

// Builds the tab's controls on `tab` (the stop-trigger limit controls exist but are never shown)
// and the record and interrupt buttons, hidden, on `panel` (the main window's client area).
void buildLoggerTab(QWidget* tab, QWidget* panel, LoggerControls& c);

// MakeDAQPatIcon: four 16 x 16 pictures, a filled square from (2, 2) to (14, 14) in yellow, sky
// blue, fuchsia and lime.
QList<QIcon> MakeDAQPatIcon();

// Text colour of a label or a group caption.
void setTextColour(QWidget* w, const QColor& c);

}  // namespace varnelta::mainwin
