/*
 * Copies ready-made header texts into the analyzer window's labels and places the channel markers.
 * The label pointers are taken once from the form's controls, and show or showNoFile then rewrites
 * their contents on each change of recording. Visibility of the time axis is separate: show fills
 * and places its labels but does not reveal them, so showTimeAxis(true) is needed after showNoFile
 * has hidden them.
 */
#include "RecordingInfoBinder.h"

#include <QLabel>

#include "AnalyzerRecording.h"
#include "AnalyzerWindowLayout.h"

namespace varnelta::analyzer {

// Copies pointers, not labels, so the form's controls must already be built when this is called.
RecordingInfoControls RecordingInfoControls::of(const Form1Controls& c)
{
    RecordingInfoControls r;
    r.lblTime = c.lblTime;
    r.lblCh1Div = c.lblCh1Div;
    r.lblCh1Att = c.lblCh1Att;
    r.lblCh1Cpl = c.lblCh1Cpl;
    r.lblCh2Div = c.lblCh2Div;
    r.lblCh2Att = c.lblCh2Att;
    r.lblCh2Cpl = c.lblCh2Cpl;
    r.lblTimeDiv = c.lblTimeDiv;
    r.lblSample = c.lblSample;
    r.lblHdr = c.lblHdr;
    r.markers = {c.imgCh1, c.imgCh2};
    return r;
}

void TRecordingInfoBinder::show(const THeaderInfo& h, std::array<int, 2> zeroRow, std::array<bool, 2> shown)
{
    for (int i = 0; i < 9; ++i) {
        m_c.lblTime[size_t(i)]->setText(h.lblTime[size_t(i)]);
        placeTimeLabel(m_c.lblTime[size_t(i)], i);
    }
    // The order here is the mapping: entry i goes to lblHdr[i], so both lists must change
    // together.
    const QString* hdr[12] = {&h.lblHdrCh1Pos,     &h.lblHdrCh2Pos,    &h.lblHdrMesTime,  &h.lblHdrSampleTime,
                              &h.lblHdrTrigSetting, &h.lblHdrStartCh,  &h.lblHdrStartEdge, &h.lblHdrStartLevel,
                              &h.lblHdrEndCh,      &h.lblHdrEndEdge,   &h.lblHdrEndLevel, &h.lblHdrMeasStat};
    // Message texts write a literal "&" doubled ("Start && end trigger"); a label shows it once.
    for (int i = 0; i < 12; ++i) m_c.lblHdr[size_t(i)]->setText(QString(*hdr[i]).replace(QLatin1String("&&"), QLatin1String("&")));
    m_c.lblTimeDiv->setText(h.lblTimeDiv);
    m_c.lblSample->setText(h.lblSample);
    m_c.lblCh1Div->setText(h.lblCh1Div);
    m_c.lblCh2Div->setText(h.lblCh2Div);
    m_c.lblCh1Att->setText(h.lblCh1Att);
    m_c.lblCh2Att->setText(h.lblCh2Att);
    m_c.lblCh1Cpl->setText(h.lblCh1Cpl);
    m_c.lblCh2Cpl->setText(h.lblCh2Cpl);
    // Channel markers: left of the graph, centred on the channel's zero row.
    for (int ch = 0; ch < 2; ++ch) {
        QLabel* m = m_c.markers[size_t(ch)];
        // Row 128 with a marker 16 high gives a centre of kGraphTop + 129 and a top edge of
        // kGraphTop + 121.
        const int centre = kGraphTop + zeroRow[size_t(ch)] + 1;
        m->move(m->x(), centre - m->height() / 2);
        m->setVisible(shown[size_t(ch)]);
    }
}

void TRecordingInfoBinder::showTimeAxis(bool on)
{
    for (QLabel* l : m_c.lblTime) l->setVisible(on);
}

void TRecordingInfoBinder::showNoFile()
{
    // The time labels keep their old texts and are only hidden; the next show overwrites them.
    showTimeAxis(false);
    const THeaderInfo none = noFileHeaderInfo();
    m_c.lblCh1Div->setText(none.lblCh1Div);
    m_c.lblCh1Att->setText(none.lblCh1Att);
    m_c.lblCh1Cpl->setText(none.lblCh1Cpl);
    m_c.lblCh2Div->setText(none.lblCh2Div);
    m_c.lblCh2Att->setText(none.lblCh2Att);
    m_c.lblCh2Cpl->setText(none.lblCh2Cpl);
    m_c.lblTimeDiv->setText(none.lblTimeDiv);
    m_c.lblSample->setText(none.lblSample);
    for (QLabel* m : m_c.markers) m->hide();
    for (QLabel* l : m_c.lblHdr) l->setText(QStringLiteral("--"));
}

}  // namespace varnelta::analyzer
