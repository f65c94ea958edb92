// The maintenance tool's window, common part of the user window TfrmUser and the administrator
// window TfrmSuperAdm: three gauges, the status label, the four buttons, the status bar with
// hints, the language menu; the adjustment worker, the factory reset and closing. The
// procedures themselves live in core/maintenance.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

#include "AdjustProcedure.h"
#include "UiServices.h"
#include "UnitPort.h"
#include "locale/TLocale.h"

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace varnelta::maintenance {

// What the window needs from outside: the unit, the message table, the dialogs.
struct TMainteContext {
    TUtilUnitPort& port;
    TLocale& locale;
    TUiServices& ui;
    QString appPath;  // the program folder, ending in '/'
    QString langPath; // language file in use; empty: none
    QString langName; // language name read from the settings file
    bool langExists = false;
};

class TfrmMainteBase : public QMainWindow, public IAdjustView {
    Q_OBJECT
public:
    TfrmMainteBase(TMainteContext& ctx, bool admin, QWidget* parent = nullptr);
    ~TfrmMainteBase() override;

    bool isAdmin() const { return m_admin; }

    // Window fields.
    bool m_bFileErr = false;
    bool m_bForceExit = false;
    bool m_bResetE2PROM = false;
    QString m_LocaleKind;
    QString m_LocalePath;
    QString m_strLabel3;
    TAckText& m_strAck;

    // Sends entry n of the tool's command table (0 MG, 9 MW, 13 MT, 31 TI, 32 TL, 33 MR).
    void propSetCom(int n);

    // The running flag of the worker and the stop request.
    std::atomic<bool> m_bAdjRunning{false};
    std::atomic<bool> m_bAdjStop{false};

    // Milliseconds actually waited per millisecond asked (tests: 0).
    double waitScale = 1.0;
    // The confirmation before a run; empty: a Yes/No message box through the UI services.
    std::function<MsgAnswer(QWidget* parent)> confirmDialog;

    void FormCreate();
    void FormShow();
    void btnAdjStartClick();
    void btnAdjEndClick();
    void btnResetClick();
    void btnExitClick();
    void MenuItemClick(QAction* item);

    // Controls.
    QProgressBar* GaugeAdjProgBar = nullptr;
    QProgressBar* GaugeEEPROM = nullptr;
    QProgressBar* GaugeSyscopy = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblAdjStat = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnAdjStart = nullptr;
    QPushButton* btnAdjEnd = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* lblStatIcon = nullptr;
    QLabel* lblStatHint = nullptr;
    QMenu* mnuLang = nullptr;

    // IAdjustView (worker calls arrive on this window's thread).
    void rdy_Adjustment(int rng) override;
    void UpdateGauge(int count) override;
    void Interrupt() override;
    void ShowMessage(const TMainteMessage& m) override;

    // The worker's end: the buttons after a run (ResetBtnCtrl).
    void ResetBtnCtrl(const TAdjustResult& r);

    // Waits ms (scaled by waitScale) while the window keeps working.
    void uiWait(int ms);

signals:
    void adjustmentEnded();

protected:
    // The subclass's part of the window and of a run.
    virtual QString gauge3Caption() const = 0;
    virtual bool collectRanges(TAdjustVRng& ranges);  // false: nothing to run
    virtual void setRangeChecksEnabled(bool) {}
    virtual QSize maxWindowSize() const = 0;
    void buildCommon(QVBoxLayout* top);

    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    TMainteContext& m_ctx;
    TMessageBoxes m_msg;

private:
    void applyButtons(const TMainteButtons& b);
    void localise();
    void buildLangMenu();
    void saveSettings();
    QString lookup(const QString& id) const;

    bool m_admin;
    bool m_shown = false;
    QPointer<TAdjustOfs> m_worker;
    bool m_inMenuClick = false;
};

// The application-wide filter that swallows the Escape key.
class TEscapeFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

}  // namespace varnelta::maintenance
