/*
 * Paints each valid tab as a flat filled rectangle with its caption, skipping the style's own
 * drawing, and installs that bar in the page control from the constructor, before a page can be
 * added.
 */
#include "ScopeTabs.h"

#include <QPainter>

namespace varnelta {

TScopeTabBar::TScopeTabBar(QWidget* parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
}

void TScopeTabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (!r.isValid())
            continue;
        p.fillRect(r, i == currentIndex() ? kActiveBack : kInactiveBack);
        p.setPen(kCaption);
        p.drawText(r.translated(0, kCaptionDrop), Qt::AlignCenter, tabText(i));
    }
}

TScopeTabWidget::TScopeTabWidget(QWidget* parent) : QTabWidget(parent), m_bar(new TScopeTabBar(this))
{
    setTabBar(m_bar);
}

}  // namespace varnelta
