// The analyzer window's two settings files in the program folder ("param.vqz" / "ex_param.vqz",
// the Point Detector's names from its program record): read at start-up onto the controls and the
// playback session, written at close from them. The files' rules (lines, clamps, held and damaged
// files, position checks) are core/settings' AnalyzerSettings.h; this class moves values between
// the controls and those records. It owns the speed selector's and the counter box's start-up
// values; the rest of the window comes through TAnalyzerSettingsHost.
#pragma once

#include <QString>

#include <array>
#include <functional>

#include "AnalyzerSettings.h"
#include "AnalyzerWindowLayout.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace varnelta {
class TMessageBoxes;
class TPlaybackSession;
class TfrmFFTViewer;
}  // namespace varnelta

namespace varnelta::analyzer {

struct AnalyzerSettingsControls {
    QComboBox* cmbSpeed = nullptr;
    QLineEdit* Edit2 = nullptr;               // the trigger search's counter box

    static AnalyzerSettingsControls of(const Form1Controls& c);
};

struct TAnalyzerSettingsHost {
    QWidget* window = nullptr;                 // moved to the kept position, its position kept
    bool pointDetector = false;                // no playback: the speed line is written "0"
    QString paramPath;                         // "param.vqz"
    QString exParamPath;                       // "ex_param.vqz"
    TfrmFFTViewer* fftViewer = nullptr;        // its position and choices
    QWidget* xyViewer = nullptr;               // its position
    std::function<QString()> localeKind;       // the language name (line 1)
    std::function<TAnalyzerCurPos&()> cursors;
    std::function<int()> cursorChannel;
    std::function<void(int)> selectCursorChannel;
    std::function<std::array<bool, 2>()> displayed;        // the Waveform menu's channels
    std::function<void(std::array<bool, 2>)> setDisplayed;
    std::function<void(int)> restoreSensor;    // the attached sensor read from "ex_param.vqz"
    std::function<int()> sensor;
    std::function<void()> updateControls;
};

class TAnalyzerSettingsBinder {
public:
    // session and messages must outlive the binder.
    TAnalyzerSettingsBinder(const AnalyzerSettingsControls& controls, TPlaybackSession& session,
                            TMessageBoxes& messages, TAnalyzerSettingsHost host);

    // "param.vqz": false when the start is impossible (held or damaged file; the message shown).
    bool loadParam();
    // Written at close; a failure is shown as an alert. The cursors keep the values clamped for it.
    void saveParam();
    // "ex_param.vqz": the window moved to its kept position (centred without a file), the attached
    // sensor selected, the FFT viewer's choices and the X-Y viewer's position applied. True when
    // the file was found.
    bool loadExParam();
    void saveExParam();
    // The main window's position for "ex_param.vqz" (taken at close, before it is hidden).
    void keepWindowPosition();

    const TAnalyzerExParam& exParam() const { return m_ex; }
    // The settings of the controls as the file keeps them, and the file's settings onto them.
    TAnalyzerParam collect() const;
    void apply(const TAnalyzerParam& rec);

private:
    AnalyzerSettingsControls m_c;
    TPlaybackSession& m_session;
    TMessageBoxes& m_msg;
    TAnalyzerSettingsHost m_host;
    bool m_trigDispFg = false;    // line 16, kept as read
    TAnalyzerExParam m_ex;        // "ex_param.vqz" as read, updated at close
};

}  // namespace varnelta::analyzer
