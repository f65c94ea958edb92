/*
 * Shows and clears a status bar icon and text, driven by mouse enter and leave events from the
 * watched controls or by direct calls.
 */
#include "StatusHint.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace varnelta::analyzer {

TStatusHint::TStatusHint(QLabel* iconLabel, QLabel* textLabel, QPixmap icon, QObject* parent)
    : QObject(parent), m_icon(iconLabel), m_text(textLabel), m_pixmap(std::move(icon))
{
}

void TStatusHint::show(bool on)
{
    m_icon->setPixmap(on ? m_pixmap : QPixmap());
    if (!on) m_text->clear();
}

void TStatusHint::setText(const QString& text)
{
    m_text->setText(text);
}

void TStatusHint::watch(QWidget* control, std::function<QString()> text)
{
    // The function is stored rather than its text, so each entry of the mouse gets the wording
    // valid at that moment.
    m_watched.push_back({control, std::move(text)});
    control->installEventFilter(this);
}

bool TStatusHint::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        for (const Watched& w : m_watched) {
            if (w.control != watched) continue;
            if (e->type() == QEvent::Enter) {
                show(true);
                setText(w.text());
            } else {
                show(false);
            }
            // Only the first entry for a control counts, should it be watched twice.
            break;
        }
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace varnelta::analyzer
