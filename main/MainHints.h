// Hints of the main window's controls in its status bar (the message under the mouse, the hint
// icon on or off) and the application-wide input filter: keys do nothing while a user command
// runs, Escape, F1 and Help never do anything, a right click on the frame and the "What's this"
// help are swallowed.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace varnelta {
class TAcquisitionCycle;
}

namespace varnelta::mainwin {

struct MainControls;

struct HintControls {
    QWidget* client = nullptr;  // the window's client area: its window is the one filtered
    QWidget* Statbar = nullptr;
    QLabel* StatIcon = nullptr;  // panel 0: the hint icon
    QLabel* StatText = nullptr;  // panel 1: the hint text

    static HintControls of(const MainControls& ui);
};

// What the hints and the filter need of the window around them.
struct HintHooks {
    std::function<QString(const QString& id)> lookup;         // the message table
    std::function<QString(QObject* control)> hintSuffix;      // added to a control's hint (logger tab)
    std::function<bool(QObject* watched, QEvent* e)> editEvent;  // true: a time edit took the event
};

class TMainHints : public QObject {
public:
    TMainHints(const HintControls& c, const TAcquisitionCycle& cycle, HintHooks hooks, QObject* parent = nullptr);

    // Gives the controls of the window their hints (by object name) and watches them.
    void installHints();
    void propObjHint(bool on);
    void propHintStr(const QString& text);

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    HintControls m_c;
    const TAcquisitionCycle& m_cycle;
    HintHooks m_hooks;
};

}  // namespace varnelta::mainwin
