// The read-out of the recording on display: the nine time-axis labels under the graph, the
// settings bar (volts per division, probe, coupling of each channel, time per division, sampling
// period), the Info tab's header values and the channel markers left of the graph at each
// channel's zero row. It owns these labels and shows what core/playback's THeaderInfo says.
#pragma once

#include <array>

class QLabel;

namespace varnelta {
struct THeaderInfo;
}  // namespace varnelta

namespace varnelta::analyzer {

struct Form1Controls;

struct RecordingInfoControls {
    std::array<QLabel*, 9> lblTime{};
    QLabel *lblCh1Div = nullptr, *lblCh1Att = nullptr, *lblCh1Cpl = nullptr;
    QLabel *lblCh2Div = nullptr, *lblCh2Att = nullptr, *lblCh2Cpl = nullptr;
    QLabel *lblTimeDiv = nullptr, *lblSample = nullptr;
    std::array<QLabel*, 12> lblHdr{};
    std::array<QLabel*, 2> markers{};   // imgCh1, imgCh2

    static RecordingInfoControls of(const Form1Controls& c);
};

class TRecordingInfoBinder {
public:
    explicit TRecordingInfoBinder(const RecordingInfoControls& controls) : m_c(controls) {}

    const RecordingInfoControls& controls() const { return m_c; }

    // The texts of a recording's header; the markers centred on rows zeroRow (0..256 from the
    // graph's top) and shown for the channels displayed.
    void show(const THeaderInfo& header, std::array<int, 2> zeroRow, std::array<bool, 2> shown);
    void showTimeAxis(bool on);
    // Nothing open: the settings bar's no-file texts, "--" in the Info tab, no time axis, no markers.
    void showNoFile();

private:
    RecordingInfoControls m_c;
};

}  // namespace varnelta::analyzer
