/*
 * Carries the maintenance window shared by the user and administrator forms, from layout to
 * adjustment and factory reset. A start click collects ranges, asks for confirmation and hands
 * them to a worker, whose finished signal brings the buttons back; the factory reset runs directly
 * in its click handler. m_worker, m_bAdjStop and m_bResetE2PROM tie these together: they bar a
 * second run, request a stop and hold back closing. A derived constructor calls buildCommon,
 * FormCreate comes next, and FormShow follows the first show.
 */
#include "frmMainte.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <thread>

#include "CommandSet.h"
#include "FactoryReset.h"
#include "FileLock.h"
#include "SafeWrite.h"
#include "SystemInfo.h"
#include "TWidgetControls.h"
#include "locale/LangFile.h"
#include "locale/Relabel.h"
#include "locale/MsgIds.h"

namespace varnelta::maintenance {

namespace {

QProgressBar* gauge(const char* name, QWidget* parent)
{
    auto* g = new QProgressBar(parent);
    g->setObjectName(QLatin1String(name));
    g->setRange(0, 16);
    g->setValue(0);
    g->setTextVisible(false);
    return g;
}

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

// Returning true swallows the event. As FormCreate installs this filter on the application, Escape
// is blocked in dialogs too, not just in this window.
bool TEscapeFilter::eventFilter(QObject*, QEvent* e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)
        return static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    return false;
}

TfrmMainteBase::TfrmMainteBase(TMainteContext& ctx, bool admin, QWidget* parent)
    : QMainWindow(parent),
      m_strAck(ctx.port.m_strAck()),
      m_ctx(ctx),
      m_msg(ctx.ui, [this](const QString& id) { return lookup(id); }),
      m_admin(admin)
{
    setObjectName(admin ? QStringLiteral("frmSuperAdm") : QStringLiteral("frmUser"));
    mnuLang = menuBar()->addMenu(QStringLiteral("Language(&G)"));
    mnuLang->setObjectName(QStringLiteral("mnuLang"));
    menuBar()->setNativeMenuBar(false);
    connect(mnuLang, &QMenu::triggered, this, &TfrmMainteBase::MenuItemClick);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("Statbar"));
    lblStatIcon = new QLabel(bar);
    lblStatIcon->setFixedWidth(20);
    lblStatHint = new QLabel(bar);
    bar->addWidget(lblStatIcon);
    bar->addWidget(lblStatHint, 1);
    setStatusBar(bar);

    // Waits inside the port then keep the window responsive. The lambda holds this, which is why
    // the destructor has to clear it.
    m_ctx.port.waitFunction = [this](int ms) { uiWait(ms); };
}

TfrmMainteBase::~TfrmMainteBase()
{
    if (m_worker) {
        m_bAdjStop = true;
        // Events are pumped instead of blocking, so the finished handler can still run; it sets
        // m_worker to null, hence the test on each turn.
        while (m_worker && m_worker->isRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    m_ctx.port.waitFunction = nullptr;
}

QString TfrmMainteBase::lookup(const QString& id) const
{
    return m_ctx.locale.LookupMsg(QStringView(id));
}

// Called from the derived constructor, not the base one, because gauge3Caption is virtual and its
// override is not reachable while the base part is being built.
void TfrmMainteBase::buildCommon(QVBoxLayout* top)
{
    QWidget* parent = top->parentWidget();
    Label1 = label("Label1", QStringLiteral("Adjustment"), parent);
    lblAdjStat = label("lblAdjStat", QString(), parent);
    Label2 = label("Label2", QStringLiteral("EEPROM Write"), parent);
    Label3 = label("Label3", gauge3Caption(), parent);
    GaugeAdjProgBar = gauge("GaugeAdjProgBar", parent);
    GaugeEEPROM = gauge("GaugeEEPROM", parent);
    GaugeSyscopy = gauge("GaugeSyscopy", parent);
    // This gauge follows the factory reset. An administrator run gives it the number of ranges
    // instead, and btnResetClick puts this maximum back.
    GaugeSyscopy->setMaximum(kFactoryResetGaugeMax);

    auto* row1 = new QHBoxLayout;
    row1->addWidget(Label1);
    row1->addSpacing(5);
    row1->addWidget(lblAdjStat, 1);
    top->addLayout(row1);
    top->addWidget(GaugeAdjProgBar);
    top->addWidget(Label2);
    top->addWidget(GaugeEEPROM);
    top->addWidget(Label3);
    top->addWidget(GaugeSyscopy);

    btnReset = button("btnReset", QStringLiteral("Reset"), parent);
    btnAdjStart = button("btnAdjStart", QStringLiteral("Start"), parent);
    btnAdjEnd = button("btnAdjEnd", QStringLiteral("Stop"), parent);
    btnExit = button("btnExit", QStringLiteral("Exit"), parent);
    btnAdjEnd->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnReset, btnAdjStart, btnAdjEnd, btnExit}) {
        buttons->addWidget(b);
        b->installEventFilter(this);
    }
    top->addLayout(buttons);

    connect(btnAdjStart, &QPushButton::clicked, this, &TfrmMainteBase::btnAdjStartClick);
    connect(btnAdjEnd, &QPushButton::clicked, this, &TfrmMainteBase::btnAdjEndClick);
    connect(btnReset, &QPushButton::clicked, this, &TfrmMainteBase::btnResetClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmMainteBase::btnExitClick);
}

// Waits in a nested event loop, so clicks and close requests are handled meanwhile; callers must
// set their flags and buttons beforehand.
void TfrmMainteBase::uiWait(int ms)
{
    // The fraction is cut off: at a waitScale of 0.5, 500 ms becomes 250, while 1 ms becomes 0 and
    // gives just one pass over the pending events.
    const int scaled = static_cast<int>(ms * waitScale);
    if (scaled <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(scaled, &loop, &QEventLoop::quit);
    loop.exec();
}

void TfrmMainteBase::propSetCom(int n)
{
    // A number outside 0 to kUtilCommandCount - 1 is dropped without a message.
    if (n < 0 || n >= kUtilCommandCount)
        return;
    m_ctx.port.usb().propSetCom(n);
}

void TfrmMainteBase::FormCreate()
{
    m_bFileErr = false;
    m_bForceExit = false;
    m_bResetE2PROM = false;
    uiWait(500);
    // Has to precede buildLangMenu, which ticks the entry equal to the m_LocaleKind set here.
    localise();
    buildLangMenu();
    qApp->installEventFilter(new TEscapeFilter(this));
    setMaximumSize(maxWindowSize());
}

void TfrmMainteBase::localise()
{
    m_LocaleKind = m_ctx.langName;
    m_LocalePath = m_ctx.langPath;
    if (m_ctx.langExists) {
        TWidgetControls controls(this);
        relabel::SetLangMainte(controls, TLangFile::Load(m_ctx.langPath));
    } else {
        // Only noted here, as the window is not shown yet: FormShow reports it and closes, and
        // closeEvent then puts the settings file aside.
        m_bFileErr = true;
    }
    // The caption below reads m_strAck, so this command has to go out first.
    propSetCom(kUtilCmdMR);
    setWindowTitle(mainteCaption(lookup(QStringLiteral("CAPT0009")), m_admin, versionNumberText(), m_strAck.get()));
}

void TfrmMainteBase::buildLangMenu()
{
    const QStringList names = TLocale::LangNames(m_ctx.appPath);
    if (names.isEmpty()) {
        mnuLang->menuAction()->setVisible(false);
        return;
    }
    for (const QString& name : names) {
        QAction* a = mnuLang->addAction(name);
        a->setObjectName(QStringLiteral("mnu") + name);
        a->setCheckable(true);
        a->setChecked(name == m_LocaleKind);
    }
}

// Makes the checkable entries exclusive by clearing all and ticking the chosen one, even if the
// click had just unticked it. The new language is only remembered in m_LocaleKind; closeEvent
// writes it, and the texts on screen stay as they are.
void TfrmMainteBase::MenuItemClick(QAction* item)
{
    if (m_inMenuClick || !item)
        return;
    m_inMenuClick = true;
    for (QAction* a : mnuLang->actions())
        a->setChecked(false);
    // Menu texts can carry an accelerator mark, which must not end up in the saved language name.
    m_LocaleKind = item->text().remove(QLatin1Char('&'));
    item->setChecked(true);
    m_msg.SendInfoMsg(MsgIds::LanguageChanged);
    m_inMenuClick = false;
}

void TfrmMainteBase::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // A window gets a show event each time it is shown again, but FormShow must run once. The zero
    // timer delays it until the event loop turns, so its message and close do not happen inside
    // the show call.
    if (!m_shown) {
        m_shown = true;
        QTimer::singleShot(0, this, &TfrmMainteBase::FormShow);
    }
}

void TfrmMainteBase::FormShow()
{
    if (m_bFileErr) {
        m_msg.SendErrMsg(MsgIds::SettingsDamaged);
        close();
        return;
    }
    propSetCom(kCmdMW);
    propSetCom(kCmdMT);
    propSetCom(kCmdMG);
}

bool TfrmMainteBase::collectRanges(TAdjustVRng& ranges)
{
    ranges = TAdjustVRng::all();
    return true;
}

void TfrmMainteBase::applyButtons(const TMainteButtons& b)
{
    mnuLang->setEnabled(b.lang);
    btnReset->setEnabled(b.reset);
    btnExit->setEnabled(b.exit);
    btnAdjStart->setEnabled(b.start);
    btnAdjEnd->setEnabled(b.stop);
    setRangeChecksEnabled(b.checks);
}

void TfrmMainteBase::btnAdjStartClick()
{
    // ResetBtnCtrl sets m_worker back to null, so a new run can start only after the last one has
    // been wound up.
    if (m_worker)
        return;
    TAdjustVRng ranges;
    if (!collectRanges(ranges))
        return;
    const MsgAnswer answer =
        confirmDialog ? confirmDialog(this)
                      : m_ctx.ui.message(MsgIcon::Question, lookup(MsgIds::AdjustStartQuestion) + QStringLiteral(" ?"),
                                         lookup(MsgIds::AdjustProbeCheck), MsgButtons::YesNo, MsgAnswer::No);
    if (answer != MsgAnswer::Yes)
        return;
    for (QProgressBar* g : {GaugeAdjProgBar, GaugeEEPROM, GaugeSyscopy})
        g->setValue(0);
    // Applied before uiWait below, because that wait handles clicks while m_worker is still null.
    applyButtons(buttonsWhileBusy());
    lblAdjStat->clear();
    // One step per range: with 3 ranges chosen, the gauges run from 0 to 3.
    GaugeAdjProgBar->setMaximum(ranges.iCnt);
    GaugeEEPROM->setMaximum(ranges.iCnt);
    if (m_admin)
        GaugeSyscopy->setMaximum(ranges.iCnt);
    propSetCom(kCmdMW);
    uiWait(kAdjustStartWaitMs);
    m_bAdjStop = false;
    auto* worker = new TAdjustOfs(ranges, m_admin, m_ctx.port, *this, m_bAdjStop, m_bAdjRunning, this);
    // The lambda keeps its own copy of the scale, so the worker does not read a member of the
    // window.
    const double scale = waitScale;
    worker->workerWait = [scale](int ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(ms * scale)));
    };
    // With this as the context object the handler runs in the window's thread. The result is
    // copied before the worker is marked for deletion.
    connect(worker, &TAdjustOfs::finished, this, [this, worker] {
        const TAdjustResult r = worker->result();
        worker->deleteLater();
        ResetBtnCtrl(r);
    });
    m_worker = worker;
    worker->start();
}

// Merely requests the stop; the worker ends in its own time and the buttons return through
// ResetBtnCtrl.
void TfrmMainteBase::btnAdjEndClick()
{
    m_bAdjStop = true;
}

void TfrmMainteBase::rdy_Adjustment(int rng)
{
    lblAdjStat->setText(QStringLiteral("(") + adjustRangeName(rng) + QStringLiteral(")"));
}

void TfrmMainteBase::UpdateGauge(int count)
{
    QList<QProgressBar*> gauges{GaugeAdjProgBar, GaugeEEPROM};
    if (m_admin)
        gauges << GaugeSyscopy;
    // A count above the maximum leaves the gauge where it was.
    for (QProgressBar* g : gauges)
        if (count <= g->maximum())
            g->setValue(count);
}

void TfrmMainteBase::Interrupt()
{
    // The other buttons come back once the worker has stored and ended (ResetBtnCtrl).
    btnAdjEnd->setEnabled(false);
}

void TfrmMainteBase::ShowMessage(const TMainteMessage& m)
{
    QString text = lookup(m.id);
    // Texts with no arguments, or with more than two, are shown as looked up.
    if (m.args.size() == 1)
        text = text.arg(m.args[0]);
    else if (m.args.size() == 2)
        text = text.arg(m.args[0], m.args[1]);  // one pass: an answer holding "%1" stays as it is
    m_ctx.ui.message(m.error ? MsgIcon::Error : MsgIcon::Information, lookup(QStringLiteral("CAPT0001")), text,
                     MsgButtons::Ok, MsgAnswer::Ok);
}

void TfrmMainteBase::ResetBtnCtrl(const TAdjustResult& r)
{
    // Cleared first, since this ends the wait in closeEvent. The signal goes out last, when the
    // buttons are already in their new state.
    m_worker = nullptr;
    applyButtons(buttonsAfterRun(m_admin, r.m_bE500));
    emit adjustmentEnded();
}

void TfrmMainteBase::btnResetClick()
{
    if (m_msg.ask(MsgIds::FactoryResetQuestion, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok)
        return;
    // Set before the reset starts, because its waits can let a close request through, and
    // closeEvent refuses it while this flag is on.
    m_bResetE2PROM = true;
    m_strLabel3 = Label3->text();
    for (QProgressBar* g : {GaugeAdjProgBar, GaugeEEPROM, GaugeSyscopy})
        g->setValue(0);
    GaugeSyscopy->setMaximum(kFactoryResetGaugeMax);
    btnReset->setEnabled(false);
    btnAdjStart->setEnabled(false);
    btnAdjEnd->setEnabled(false);
    btnExit->setEnabled(false);
    // The progress is capped, so a digit beyond the maximum shows a full gauge.
    const TFactoryResetResult r = runFactoryReset(m_ctx.port, [this](int digit) {
        GaugeSyscopy->setValue(std::min(digit, GaugeSyscopy->maximum()));
    });
    m_bForceExit = r.m_bForceExit;
    m_bResetE2PROM = false;
    ShowMessage(r.message);
    // After any other outcome the four buttons stay disabled, so no further run can be started
    // from this window.
    if (r.outcome == TFactoryResetOutcome::Done) {
        btnReset->setEnabled(true);
        btnAdjStart->setEnabled(true);
        btnExit->setEnabled(true);
        btnAdjEnd->setEnabled(false);
    }
}

void TfrmMainteBase::btnExitClick()
{
    close();
}

// Shows a button's hint while the pointer is over it and clears it on leaving. The event is passed
// on, so the button still reacts to the pointer itself.
bool TfrmMainteBase::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        const TMsgId* hint = nullptr;
        if (watched == btnAdjStart) hint = &MsgIds::AdjustStarted;
        else if (watched == btnAdjEnd) hint = &MsgIds::AdjustInterrupted;
        else if (watched == btnReset) hint = &MsgIds::HintFactoryReset;
        else if (watched == btnExit) hint = &MsgIds::HintCloseApplication;
        if (hint) {
            const bool enter = e->type() == QEvent::Enter;
            lblStatHint->setText(enter ? lookup(*hint) : QString());
            lblStatIcon->setPixmap(enter ? style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16)
                                         : QPixmap());
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TfrmMainteBase::closeEvent(QCloseEvent* e)
{
    if (m_bResetE2PROM) {
        m_msg.SendInfoAlertMsg(MsgIds::FactoryResetWait);
        e->ignore();
        return;
    }
    const QString settings = m_ctx.appPath + TLocale::SettingsFileName(TProgramKind::Maintenance);
    if (m_bFileErr) {
        // Put the settings file aside, so the next start asks for the language again.
        QFile::remove(settings + QStringLiteral(".bak"));
        // The old backup is removed first because QFile::rename does not overwrite an existing
        // file. This branch also skips saveSettings, which would create the settings file again.
        QFile::rename(settings, settings + QStringLiteral(".bak"));
        e->accept();
        return;
    }
    if (m_worker) {
        // The worker is asked to stop and events are pumped until ResetBtnCtrl clears m_worker. A
        // blocking wait would never end, as that handler runs in this thread.
        m_bAdjStop = true;
        while (m_worker)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    saveSettings();
    e->accept();
}

void TfrmMainteBase::saveSettings()
{
    const QString settings = m_ctx.appPath + TLocale::SettingsFileName(TProgramKind::Maintenance);
    // A held file skips the write, and a failed write gives the same alert. The window closes
    // either way, and the language chosen in this session is then not kept.
    if (chkFileLock(settings, 1) ||
        !writeFileReplacing(settings, (m_LocaleKind + QStringLiteral("\r\n")).toUtf8()))
        m_msg.SendAlertMsg(MsgIds::SettingsHeldAtExit);
}

}  // namespace varnelta::maintenance
