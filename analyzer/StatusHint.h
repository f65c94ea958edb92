// The hint in the analyzer window's status bar: an icon and a text, shown while the mouse is on a
// watched control (the playback buttons) and set by the commands (the run/stop button's text
// follows the run). Cleared before a print capture.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QWidget;

namespace varnelta::analyzer {

class TStatusHint : public QObject {
    Q_OBJECT
public:
    // icon: shown in iconLabel while a hint is on.
    TStatusHint(QLabel* iconLabel, QLabel* textLabel, QPixmap icon, QObject* parent = nullptr);

    // propObjHint: the icon on, or the icon and the text off.
    void show(bool on);
    // propHintStr: the text (the icon as it is).
    void setText(const QString& text);
    // While the mouse is on control the hint shows text(); it goes off when the mouse leaves.
    void watch(QWidget* control, std::function<QString()> text);

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Watched {
        QWidget* control;
        std::function<QString()> text;
    };
    QLabel* m_icon;
    QLabel* m_text;
    QPixmap m_pixmap;
    std::vector<Watched> m_watched;
};

}  // namespace varnelta::analyzer
