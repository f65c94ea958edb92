/*
 * Holds what the print preview has to remember and decide, apart from any window. TPrtPreviewPages
 * keeps one comment per page and files the memo's text under the current page before it moves, so
 * the caller passes the text in and shows the text it gets back. prtCommentLines defines what
 * counts as a line, and TProMemoLimit uses that same count to accept or refuse an edit.
 */
#include "PrtPreviewState.h"

#include <algorithm>

namespace varnelta {

std::vector<TPrtSource> prtPageSources(bool fftShowing, bool spectroShowing, bool xyShowing)
{
    std::vector<TPrtSource> pages{TPrtSource::Main};
    if (fftShowing)
        pages.push_back(TPrtSource::FFT);
    else if (spectroShowing)
        pages.push_back(TPrtSource::Spectro);
    if (xyShowing)
        pages.push_back(TPrtSource::XY);
    return pages;
}

// m_Maxpage is declared before m_SL and so is initialised first; the vector takes its size from
// the clamped count.
TPrtPreviewPages::TPrtPreviewPages(int maxPage)
    : m_Maxpage(std::clamp(maxPage, 1, 3)), m_SL(static_cast<size_t>(m_Maxpage))
{
}

QString TPrtPreviewPages::next(const QString& memoText)
{
    return move(1, memoText);
}

QString TPrtPreviewPages::back(const QString& memoText)
{
    return move(-1, memoText);
}

QString TPrtPreviewPages::move(int delta, const QString& memoText)
{
    // Storing comes before the move, while m_page still names the page the text belongs to. At the
    // first or last page the clamp leaves m_page alone, and the caller gets its own text back.
    setComment(m_page, memoText);
    m_page = std::clamp(m_page + delta, 1, m_Maxpage);
    return comment(m_page);
}

const QString& TPrtPreviewPages::comment(int page) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const QString kNone;
    if (page < 1 || page > m_Maxpage)
        return kNone;
    return m_SL[static_cast<size_t>(page - 1)];
}

void TPrtPreviewPages::setComment(int page, const QString& text)
{
    if (page >= 1 && page <= m_Maxpage)
        m_SL[static_cast<size_t>(page - 1)] = text;
}

QStringList TPrtPreviewPages::comments() const
{
    QStringList list;
    for (const QString& c : m_SL)
        list.append(c);
    return list;
}

TPrtButtons TPrtPreviewPages::buttons(bool printerAvailable) const
{
    if (m_bPrinting)
        return {};
    TPrtButtons b;
    b.print = printerAvailable;
    b.pdf = true;
    b.close = true;
    b.back = m_page > 1;
    b.next = m_page < m_Maxpage;
    return b;
}

QStringList prtCommentLines(const QString& text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString line;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            lines.append(line);
            // Carriage returns are dropped, so "a\r\nb" gives the two lines "a" and "b".
            line.clear();
        } else if (c != QLatin1Char('\r')) {
            line.append(c);
        }
    }
    // The text after the last break is a line unless it is the empty last line.
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

int prtCommentLineCount(const QString& text)
{
    return static_cast<int>(prtCommentLines(text).size());
}

void TProMemoLimit::remember(const QString& text, int caret)
{
    mOldText = text;
    mOldPos = caret;
}

bool TProMemoLimit::accept(const QString& text, int caret)
{
    // A refused text leaves the remembered text and caret untouched, so they still hold the last
    // accepted state for the caller to restore.
    if (FMaxLines != 0 && prtCommentLineCount(text) > FMaxLines)
        return false;
    remember(text, caret);
    return true;
}

} // namespace varnelta
