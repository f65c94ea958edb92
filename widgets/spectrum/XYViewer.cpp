/*
 * Plots one channel against the other into m_pic, whose pixels Image1 shows without a copy. The
 * view cannot notice a changed buffer, so each drawing method ends with Image1->changed().
 */
#include "XYViewer.h"

#include "PixelView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace varnelta {

TfrmXY::TfrmXY(QWidget* parent, TXYBorder border) : QWidget(parent, Qt::Window), m_pic(border)
{
    setObjectName(QStringLiteral("frmXY"));
    setWindowTitle(QStringLiteral("X-Y viewer"));
    auto* caption = new QLabel(QStringLiteral(" X:CH1 Y:CH2"), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    Image1 = new TPixelView(m_pic.pixels(), kXYSize, kXYSize, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(caption);
    l->addWidget(Image1);
    // Ties the window to the layout's size hint, so the user cannot resize it around the
    // fixed-size picture.
    l->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmXY::DISPXY_Tchart(const TScopeFrame& f, bool visible)
{
    m_pic.draw(f.gRawCH1, f.gRawCH2, f.settings.m_iOfsPos[0], f.settings.m_iOfsPos[1],
               f.settings.m_Rp, visible);
    Image1->changed();
}

void TfrmXY::DISPXY_Tchart(std::span<const uint16_t> data1, std::span<const uint16_t> data2,
                           int ofs1, int ofs2, int rp, int count)
{
    // Plots `count` samples, whereas the frame overload passes no count and leaves it to draw()'s
    // default.
    m_pic.draw(data1, data2, ofs1, ofs2, rp, true, count);
    Image1->changed();
}

void TfrmXY::XYChartFrameOnly()
{
    m_pic.frameOnly();
    Image1->changed();
}

void TfrmXY::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // Lets the owner follow the closing; the picture stays in m_pic.
    emit closed();
}

}  // namespace varnelta
