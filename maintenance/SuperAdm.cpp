/*
 * Builds the administrator window on top of the common maintenance window: a group of range check
 * boxes per channel, then the shared gauges and buttons, then a monitor panel with chart and memo.
 * When a run starts, the base class calls collectRanges, which turns the ticked boxes into the
 * ranges to adjust and refuses an empty choice. FormCreate has to be called after construction.
 */
#include "SuperAdm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace varnelta::maintenance {

TAdjChart::TAdjChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartAdj"));
    setMinimumHeight(200);
}

// Spreads the points over the full width and puts 0 on the bottom row and 255 on the top one. At a
// height of 200, the value 51 lies at 199 * (1 - 0.2) = 159.2.
void TAdjChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::lightGray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QColor colours[2] = {Qt::red, Qt::blue};
    const QVector<double>* series[2] = {&SeriesAdj1, &SeriesAdj2};
    for (int s = 0; s < 2; ++s) {
        p.setPen(colours[s]);
        const QVector<double>& v = *series[s];
        QPointF last;
        bool have = false;
        for (int i = 0; i < v.size(); ++i) {
            // A negative value breaks the line: the next valid point starts a new one instead of
            // being joined across the gap.
            if (v[i] < 0) {
                have = false;
                continue;
            }
            // The lower bound of 1 keeps a series with a single point from dividing by zero.
            const QPointF pt(i * (width() - 1.0) / std::max<qsizetype>(1, v.size() - 1),
                             (height() - 1.0) * (1.0 - v[i] / 255.0));
            if (have)
                p.drawLine(last, pt);
            last = pt;
            have = true;
        }
    }
}

TfrmSuperAdm::TfrmSuperAdm(TMainteContext& ctx, QWidget* parent) : TfrmMainteBase(ctx, true, parent)
{
    auto* central = new QWidget(this);
    auto* top = new QVBoxLayout(central);

    auto* groups = new QHBoxLayout;
    for (int ch = 0; ch < 2; ++ch) {
        auto* grp = new QGroupBox(QStringLiteral("CH%1").arg(ch + 1), central);
        grp->setObjectName(ch == 0 ? QStringLiteral("grpAdjCH1") : QStringLiteral("grpAdjCH2"));
        auto* grid = new QGridLayout(grp);
        for (int r = 0; r < kRangesPerChannel; ++r) {
            // Ranges are numbered through both channels, CH1 first: with 8 per channel, r = 2 of
            // CH2 is range 10.
            const int rng = ch * kRangesPerChannel + r;
            auto* box = new QCheckBox(grp);
            box->setObjectName(adjustCheckBoxName(rng));
            box->setChecked(true);
            auto* lbl = new QLabel(adjustRangeLabel(r), grp);
            // Four boxes to a row, each label below its box: r = 5 puts the box in grid row 2,
            // column 1, and the label in row 3.
            grid->addWidget(box, r / 4 * 2, r % 4);
            grid->addWidget(lbl, r / 4 * 2 + 1, r % 4);
            chkRange[static_cast<size_t>(rng)] = box;
        }
        groups->addWidget(grp);
        (ch == 0 ? grpAdjCH1 : grpAdjCH2) = grp;
    }
    top->addLayout(groups);
    buildCommon(top);

    pnlMonitor = new QWidget(central);
    pnlMonitor->setObjectName(QStringLiteral("pnlMonitor"));
    auto* mon = new QVBoxLayout(pnlMonitor);
    mon->setContentsMargins(0, 0, 0, 0);
    lblMonitor = new QLabel(QStringLiteral("Waveform monitor"), pnlMonitor);
    lblMonitor->setObjectName(QStringLiteral("lblMonitor"));
    ChartAdj = new TAdjChart(pnlMonitor);
    Memo1 = new QPlainTextEdit(pnlMonitor);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    mon->addWidget(lblMonitor);
    mon->addWidget(ChartAdj);
    mon->addWidget(Memo1);
    top->addWidget(pnlMonitor);
    setCentralWidget(central);
}

// adjustSize comes last, so the window is fitted with the monitor already hidden and the base
// class's texts in place.
void TfrmSuperAdm::FormCreate()
{
    InitAdjGraph();
    pnlMonitor->hide();
    TfrmMainteBase::FormCreate();
    adjustSize();
}

void TfrmSuperAdm::InitAdjGraph()
{
    ChartAdj->SeriesAdj1 = QVector<double>(1024, -1.0);
    ChartAdj->SeriesAdj2 = QVector<double>(1024, -1.0);
    ChartAdj->update();
}

void TfrmSuperAdm::SetRangeCheckBox(bool b)
{
    for (QCheckBox* c : chkRange)
        c->setEnabled(b);
}

TAdjustVRng TfrmSuperAdm::GetAdjVRngChecked(bool bSuper) const
{
    if (!bSuper)
        return TAdjustVRng::all();
    std::array<bool, kAdjustRangeCount> checked{};
    for (int i = 0; i < kAdjustRangeCount; ++i)
        checked[static_cast<size_t>(i)] = chkRange[static_cast<size_t>(i)]->isChecked();
    return TAdjustVRng::fromChecked(checked);
}

bool TfrmSuperAdm::collectRanges(TAdjustVRng& ranges)
{
    ranges = GetAdjVRngChecked(true);
    // Returning false ends btnAdjStartClick before the confirmation, so no worker is created for
    // zero ranges.
    if (ranges.iCnt == 0) {
        m_msg.SendInfoMsg(MsgIds::AdjustSelectRange);
        return false;
    }
    return true;
}

}  // namespace varnelta::maintenance
