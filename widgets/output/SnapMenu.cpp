/*
 * Lays out the snapshot dialog at fixed coordinates and collects the user's choice in m_tblSubW.
 * setSubWindowsOn only stores which sub windows are on; FormShow, run by showEvent, turns that
 * into box states and record flags, so it has to be called before the dialog is shown. After that
 * the toggled and clicked signals keep the record in step with the controls.
 */
#include "SnapMenu.h"

#include "locale/LangFile.h"
#include "relabel/TWidgetControls.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

namespace varnelta {

namespace {

// The control rectangles below are worked out for this size: the bevels span x = 8 to 287, leaving
// a margin of 8 on both sides.
constexpr int kClientWidth = 295;
constexpr int kClientHeight = 251;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    // A label does not paint its own background by default, so without this the black set below
    // would not appear.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, TfrmSnapMenu::onColor());
    l->setPalette(p);
    l->setFont(QFont(QStringLiteral("Tahoma"), 9));
    return l;
}

template <typename Box>
Box* makeBox(QWidget* parent, const char* name, QRect geometry)
{
    // The boxes carry no text of their own: the label beside each one names it.
    auto* b = new Box(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

QFrame* makeBevel(QWidget* parent, const char* name, QRect geometry)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(geometry);
    return f;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text,
                        QStyle::StandardPixmap icon, QRect geometry)
{
    auto* b = new QPushButton(parent->style()->standardIcon(icon), text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

} // namespace

// CustomizeWindowHint drops the default title bar hints and only the title is asked for again, so
// no close button is requested. The user leaves by OK, Cancel or Esc, which QDialog treats as
// reject.
TfrmSnapMenu::TfrmSnapMenu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSnapMenu"));
    setWindowTitle(QStringLiteral("Snapshot - menu"));
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(51, 51, 51));
    setPalette(pal);

    makeBevel(this, "Bevel1", {8, 8, 279, 112});
    makeLabel(this, "Label1", QStringLiteral("Sub window"), {16, 14, 120, 18});
    chkFFT = makeBox<QCheckBox>(this, "chkFFT", {24, 40, 20, 18});
    lblFFT = makeLabel(this, "lblFFT", QStringLiteral("FFT"), {48, 40, 140, 18});
    chkXY = makeBox<QCheckBox>(this, "chkXY", {24, 64, 20, 18});
    lblXY = makeLabel(this, "lblXY", QStringLiteral("XY"), {48, 64, 140, 18});
    chkSpectro = makeBox<QCheckBox>(this, "chkSpectro", {24, 88, 20, 18});
    lblSpectro = makeLabel(this, "lblSpectro", QStringLiteral("Spectrogram"), {48, 88, 140, 18});

    makeBevel(this, "Bevel2", {8, 128, 279, 72});
    makeLabel(this, "Label2", QStringLiteral("Color mode"), {16, 134, 120, 18});
    rdbC = makeBox<QRadioButton>(this, "rdbC", {24, 156, 20, 18});
    makeLabel(this, "lblColor", QStringLiteral("Color"), {48, 156, 140, 18});
    rdbM = makeBox<QRadioButton>(this, "rdbM", {24, 176, 20, 18});
    makeLabel(this, "lblMono", QStringLiteral("Monochrome "), {48, 176, 140, 18});
    // Radio buttons with the same parent exclude each other, so checking rdbM clears this one.
    // setChecked does not emit clicked, so the record's inverse flag is not written through here.
    rdbC->setChecked(true);

    btnSelect = makeButton(this, "btnSelect", QStringLiteral("OK"), QStyle::SP_DialogOkButton,
                           {56, 212, 88, 30});
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("Cancel"),
                           QStyle::SP_DialogCancelButton, {152, 212, 88, 30});
    btnSelect->setDefault(true);

    // toggled also follows the checks FormShow sets, as the record flags must.
    connect(chkFFT, &QCheckBox::toggled, this, &TfrmSnapMenu::chkFFTClick);
    connect(chkXY, &QCheckBox::toggled, this, &TfrmSnapMenu::chkXYClick);
    connect(chkSpectro, &QCheckBox::toggled, this, &TfrmSnapMenu::chkSpectroClick);
    // clicked is enough here, as FormShow does not touch the color mode; the user's last choice
    // therefore stays when the dialog is shown again.
    connect(rdbC, &QRadioButton::clicked, this, &TfrmSnapMenu::rdbCClick);
    connect(rdbM, &QRadioButton::clicked, this, &TfrmSnapMenu::rdbMClick);
    connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    // Both buttons just end the dialog. The record has been updated along the way in either case,
    // so the dialog's result is what tells OK from Cancel.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Without a language file the English texts from the constructor stay in place.
void TfrmSnapMenu::FormCreate(const TLangFile* file)
{
    if (!file)
        return;
    TWidgetControls controls(this);
    relabel::SetLangSnapMenu(controls, *file);
}

void TfrmSnapMenu::setSubWindowsOn(bool fft, bool xy, bool spectro)
{
    m_fftOn = fft;
    m_xyOn = xy;
    m_spectroOn = spectro;
}

// Brings one box, its label and its record flag into line with whether the window is on. With FFT
// on and XY off, FFT becomes enabled, checked and true, while XY becomes cleared, false and
// disabled. A window the user had unticked earlier is ticked again at the next show if it is on.
void TfrmSnapMenu::offerWindow(QCheckBox* box, QLabel* label, bool on, bool* flag)
{
    // The label is a separate widget and does not grey out with its box, so its colour is changed
    // by hand.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, on ? onColor() : offColor());
    label->setPalette(p);
    if (on) {
        box->setEnabled(true);
        box->setChecked(true);
        *flag = box->isChecked();   // also when the box was checked already
    } else {
        box->setChecked(false);
        *flag = false;
        box->setEnabled(false);
    }
}

void TfrmSnapMenu::FormShow()
{
    offerWindow(chkFFT, lblFFT, m_fftOn, &m_tblSubW.fft);
    offerWindow(chkXY, lblXY, m_xyOn, &m_tblSubW.xy);
    offerWindow(chkSpectro, lblSpectro, m_spectroOn, &m_tblSubW.spectro);
}

// These slots read the box itself, so they give the right flag both for a user's click and for a
// change made by offerWindow.
void TfrmSnapMenu::chkFFTClick() { m_tblSubW.fft = chkFFT->isChecked(); }
void TfrmSnapMenu::chkXYClick() { m_tblSubW.xy = chkXY->isChecked(); }
void TfrmSnapMenu::chkSpectroClick() { m_tblSubW.spectro = chkSpectro->isChecked(); }
void TfrmSnapMenu::rdbCClick() { m_tblSubW.inverse = false; }
void TfrmSnapMenu::rdbMClick() { m_tblSubW.inverse = true; }

void TfrmSnapMenu::showEvent(QShowEvent* event)
{
    // Done before the base handler, so the dialog appears with its boxes already set.
    FormShow();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame rectangle includes the title bar, and move() places the frame's top left
        // corner, so the whole window is centred and not just its client area.
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
}

} // namespace varnelta
