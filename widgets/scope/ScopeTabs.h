// Owner-drawn tabs of the page control under the waveform screen: white captions centred
// (2 pixels below the exact centre) on black for the active tab and on dark grey (51, 51, 51)
// for the others.
#ifndef VARNELTA_SCOPE_TABS_H
#define VARNELTA_SCOPE_TABS_H

#include <QColor>
#include <QTabBar>
#include <QTabWidget>

namespace varnelta {

class TScopeTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TScopeTabBar(QWidget* parent = nullptr);

    static inline const QColor kActiveBack{0, 0, 0};
    static inline const QColor kInactiveBack{51, 51, 51};
    static inline const QColor kCaption{255, 255, 255};
    static constexpr int kCaptionDrop = 2;  // captions sit this many pixels below the centre

protected:
    void paintEvent(QPaintEvent*) override;
};

// A page control whose tab bar is a TScopeTabBar.
class TScopeTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit TScopeTabWidget(QWidget* parent = nullptr);
    TScopeTabBar* scopeTabBar() const { return m_bar; }

private:
    TScopeTabBar* m_bar;
};

}  // namespace varnelta

#endif
