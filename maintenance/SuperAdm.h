// The administrator window: the user window's controls plus the 16 range check boxes, so a
// technician adjusts only the ranges chosen, and the waveform monitor (hidden at creation).
#pragma once

#include <QVector>

#include <array>

#include "frmMainte.h"

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;

namespace varnelta::maintenance {

// The monitor chart: two series of 1,024 points, values 0..255, -1 for none.
class TAdjChart : public QWidget {
public:
    explicit TAdjChart(QWidget* parent = nullptr);
    QVector<double> SeriesAdj1;
    QVector<double> SeriesAdj2;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TfrmSuperAdm : public TfrmMainteBase {
    Q_OBJECT
public:
    explicit TfrmSuperAdm(TMainteContext& ctx, QWidget* parent = nullptr);
    void FormCreate();

    void InitAdjGraph();
    void SetRangeCheckBox(bool b);
    // The checked ranges; bSuper: the administrator's selection (always true here).
    TAdjustVRng GetAdjVRngChecked(bool bSuper) const;

    QGroupBox* grpAdjCH1 = nullptr;
    QGroupBox* grpAdjCH2 = nullptr;
    std::array<QCheckBox*, kAdjustRangeCount> chkRange{};
    QWidget* pnlMonitor = nullptr;
    QLabel* lblMonitor = nullptr;
    TAdjChart* ChartAdj = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    QString gauge3Caption() const override { return QStringLiteral("Default data transfer"); }
    bool collectRanges(TAdjustVRng& ranges) override;
    void setRangeChecksEnabled(bool on) override { SetRangeCheckBox(on); }
    QSize maxWindowSize() const override { return QSize(573, 669); }
};

}  // namespace varnelta::maintenance
