#pragma once
// Start-up picture with the program version, a message line and (main program) a progress bar.
//
// Main program: label "Load configuration ..." (MSGI0000), progress 0..3000, shown while the
// program checks its configuration and connects; MyProgressWait advances the bar with the
// elapsed milliseconds while window messages keep being processed.
// Analyzer programs: label "Data Analyzer", caption "Splash Window", stays on top, and Timer1
// (1300 ms, started by startTimer1 once the main window exists) hands the version text over
// (signal Timer1Fired) and closes the splash.

#include "UiServices.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace varnelta {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    enum class Variant { Main, Analyzer };

    // lookup: message table (MSGI0000); versionText: "Version x.y.z" (empty: this build's).
    explicit TfrmSplash(Variant variant, MsgLookup lookup = {}, const QString& versionText = {},
                        QWidget* parent = nullptr);

    QString m_strVerInfo;  // version text, "Version " + major.minor.release

    // " - " + version text: what the main window keeps (propStrVerInfo) and adds to its caption.
    QString captionSuffix() const { return QStringLiteral(" - ") + m_strVerInfo; }

    // Shows the splash centred on the screen, faded in (500 ms main, 700 ms analyzer).
    void showSplash();

    // Sets the message line.
    void setMessage(const QString& text);

    // Runs the event loop for ms milliseconds while the bar moves from its current position by
    // the elapsed milliseconds (at most ms).
    void MyProgressWait(int ms);

    // Puts the bar at its maximum.
    void finishProgress();

    // Analyzer: starts Timer1; after 1300 ms Timer1Fired(captionSuffix()) and the splash closes.
    void startTimer1();

    QLabel* Image1 = nullptr;
    QLabel* lblMsg = nullptr;
    QProgressBar* ProgressBar1 = nullptr;  // null in the analyzer variant
    QTimer* Timer1 = nullptr;              // null in the main variant

    // The splash picture (532 x 150) with the version text drawn at (64, 80).
    static QPixmap makePicture(const QString& versionText);

signals:
    void Timer1Fired(const QString& captionSuffix);

private:
    void Timer1Timer();
    Variant m_variant;
};

} // namespace varnelta
