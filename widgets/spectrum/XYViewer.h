// The X-Y view TfrmXY: CH1 against CH2 as dots on a 512 x 512 picture (Image1) with the caption
// label " X:CH1 Y:CH2". The picture is core/spectrum's TXYPicture.
#pragma once

#include "AcquisitionCycle.h"
#include "XYPicture.h"

#include <QWidget>

namespace varnelta {

class TPixelView;

class TfrmXY : public QWidget {
    Q_OBJECT
public:
    explicit TfrmXY(QWidget* parent = nullptr, TXYBorder border = {});

    // Redraw from the frame's samples, offsets and screen window (m_Rp); `visible` false draws
    // the frame only (the filtered waveform is shown in the main window).
    void DISPXY_Tchart(const TScopeFrame& frame, bool visible);
    void XYChartFrameOnly();
    // The analyzers' redraw: `count` sample codes from rp with the recording's offsets, always
    // plotted.
    void DISPXY_Tchart(std::span<const uint16_t> data1, std::span<const uint16_t> data2, int ofs1,
                       int ofs2, int rp, int count);
    const TXYPicture& picture() const { return m_pic; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TXYPicture m_pic;
    TPixelView* Image1;
};

}  // namespace varnelta
