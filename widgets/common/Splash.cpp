/*
 * Builds and runs the start-up window, whose two variants share a painted picture and a message
 * line. The constructor creates either the progress bar or the timer and leaves the other pointer
 * null, so the methods using them test first. In the main variant MyProgressWait moves the bar
 * while events are processed, and finishProgress fills it. In the analyzer variant startTimer1
 * starts a single shot that ends in Timer1Timer.
 */
#include "Splash.h"

#include "SystemInfo.h"
#include "locale/MsgIds.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace varnelta {

namespace {

constexpr int kPictureWidth = 532;
constexpr int kPictureHeight = 150;
// One unit stands for one millisecond, so waits adding up to 3000 ms fill the bar.
constexpr int kProgressMax = 3000;
constexpr int kAnalyzerSplashMs = 1300;

// Window opacity needs a window system; the offscreen platform of the tests has none.
bool canFade()
{
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

} // namespace

QPixmap TfrmSplash::makePicture(const QString& versionText)
{
    QPixmap pix(kPictureWidth, kPictureHeight);
    QPainter p(&pix);
    QLinearGradient g(0, 0, kPictureWidth, kPictureHeight);
    g.setColorAt(0.0, QColor(8, 24, 64));
    g.setColorAt(1.0, QColor(0, 90, 140));
    p.fillRect(pix.rect(), g);

    // A faint trace across the picture.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 220, 120, 110), 2));
    QPolygonF trace;
    // The wave swings around y = 118 by at most 14 pixels, under a bell curve centred at x = 330.
    // At 200 pixels from the centre the factor is exp(-1), leaving about 5 pixels. As 532 is a
    // multiple of 4, the last point lies on the right edge.
    for (int x = 0; x <= kPictureWidth; x += 4) {
        const double t = x / 40.0;
        trace << QPointF(x, 118 + 14 * std::sin(t) * std::exp(-((x - 330) * (x - 330)) / 40000.0));
    }
    p.drawPolyline(trace);

    QFont title(QStringLiteral("Sans Serif"), 28, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(64, 14, kPictureWidth - 80, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VARNELTA"));

    // The version text at (64, 80): white, size 10, transparent background.
    QFont small(QStringLiteral("Sans Serif"), 10);
    p.setFont(small);
    p.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics fm(small);
    // drawText takes the baseline, so the ascent is added to put the top of the text at y = 80.
    p.drawText(64, 80 + fm.ascent(), versionText);
    return pix;
}

TfrmSplash::TfrmSplash(Variant variant, MsgLookup lookup, const QString& versionText, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint |
                          (variant == Variant::Analyzer ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())),
      m_variant(variant)
{
    setObjectName(QStringLiteral("frmSplash"));
    // The namespace is spelled out because the parameter hides the function of the same name.
    m_strVerInfo = versionText.isEmpty() ? varnelta::versionText() : versionText;

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPictureWidth, kPictureHeight);
    Image1->setPixmap(makePicture(m_strVerInfo));

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(4);
    layout->addWidget(Image1);
    layout->addWidget(lblMsg);

    if (variant == Variant::Main) {
        QString text = lookup ? lookup(MsgIds::LoadingConfiguration) : QString();
        lblMsg->setText(text.isEmpty() ? QStringLiteral("Load configuration ...") : text);
        ProgressBar1 = new QProgressBar(this);
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        ProgressBar1->setRange(0, kProgressMax);
        ProgressBar1->setValue(0);
        ProgressBar1->setTextVisible(false);
        QPalette pal = ProgressBar1->palette();
        pal.setColor(QPalette::Highlight, Qt::blue);
        ProgressBar1->setPalette(pal);
        layout->addWidget(ProgressBar1);
    } else {
        setWindowTitle(QStringLiteral("Splash Window"));
        lblMsg->setText(QStringLiteral("Data Analyzer"));
        Timer1 = new QTimer(this);
        Timer1->setObjectName(QStringLiteral("Timer1"));
        Timer1->setInterval(kAnalyzerSplashMs);
        Timer1->setSingleShot(true);
        connect(Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
    }
    adjustSize();
    // Must follow the last addWidget, since the size hint covers whichever rows this variant has.
    setFixedSize(sizeHint());
}

void TfrmSplash::showSplash()
{
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    if (canFade()) {
        // Made transparent before show(), otherwise the window would flash up opaque before fading
        // in.
        setWindowOpacity(0.0);
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(m_variant == Variant::Main ? 500 : 700);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // The animation frees itself at the end. It advances only while events are processed, for
        // example inside MyProgressWait.
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    show();
    raise();
}

void TfrmSplash::setMessage(const QString& text) { lblMsg->setText(text); }

// Runs a nested event loop, so slots of other objects can run before this returns. From 1000, a
// wait of 500 ends at 1500 even if the last tick comes at 510 ms, because the elapsed time is
// capped at ms; from 2800 it stops at the maximum, 3000.
void TfrmSplash::MyProgressWait(int ms)
{
    // Taken once, so that each tick adds the total elapsed time to a fixed base and successive
    // waits continue where the last one ended.
    const int start = ProgressBar1 ? ProgressBar1->value() : 0;
    auto advance = [&](qint64 elapsed) {
        if (ProgressBar1)
            ProgressBar1->setValue(std::min(ProgressBar1->maximum(), start + static_cast<int>(std::min<qint64>(elapsed, ms))));
    };
    if (ms <= 0) {
        advance(0);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(15);
    connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 e = clock.elapsed();
        advance(e);
        if (e >= ms)
            loop.quit();
    });
    tick.start();
    loop.exec();
}

void TfrmSplash::finishProgress()
{
    if (ProgressBar1)
        ProgressBar1->setValue(ProgressBar1->maximum());
}

void TfrmSplash::startTimer1()
{
    if (Timer1)
        Timer1->start();
}

void TfrmSplash::Timer1Timer()
{
    // Emitted before close(), so a directly connected receiver has the suffix before the splash
    // disappears.
    emit Timer1Fired(captionSuffix());
    close();
}

} // namespace varnelta
