#pragma once
// The print preview's state without its window: which captured windows become pages, the current
// page with BACK / NEXT, one comment per page, the button states while idle and while printing,
// and TProMemo's comment line limit.

#include <QString>
#include <QStringList>

#include <vector>

namespace varnelta {

// The windows a print captures, in page order: the main window always, then the FFT viewer or
// else the spectrogram (only one of them is ever open), then the X-Y view.
enum class TPrtSource { Main, FFT, Spectro, XY };
std::vector<TPrtSource> prtPageSources(bool fftShowing, bool spectroShowing, bool xyShowing);

// The enabled state of the preview's buttons.
struct TPrtButtons {
    bool print = false;
    bool pdf = false;
    bool close = false;
    bool back = false;
    bool next = false;

    bool operator==(const TPrtButtons&) const = default;
};

class TPrtPreviewPages {
public:
    // maxPage pages (clamped to 1 .. 3), page 1 current, every comment empty.
    explicit TPrtPreviewPages(int maxPage = 1);

    int page() const { return m_page; }          // 1-based
    int maxPage() const { return m_Maxpage; }

    // NEXT / BACK: the memo's text becomes the current page's comment, the page moves by one (not
    // beyond the first or last page); returns the comment of the page now current.
    QString next(const QString& memoText);
    QString back(const QString& memoText);

    const QString& comment(int page) const;       // empty for a page that does not exist
    void setComment(int page, const QString& text);
    QStringList comments() const;                 // pages 1 .. maxPage

    // propPrtStat: false while printing (every button disabled), true when idle.
    void setPrinting(bool printing) { m_bPrinting = printing; }
    bool printing() const { return m_bPrinting; }

    // Idle: PRINT with a printer, Save as PDF and CLOSE always, BACK except on page 1, NEXT except
    // on the last page. While printing: nothing.
    TPrtButtons buttons(bool printerAvailable) const;

private:
    QString move(int delta, const QString& memoText);

    int m_page = 1;
    int m_Maxpage = 1;
    bool m_bPrinting = false;
    std::vector<QString> m_SL;
};

// The lines of a comment as TProMemo counts them: line breaks (also a paragraph or line
// separator) divide lines, and a last empty line is not counted ("" has 0 lines, "a\n" 1,
// "a\nb" 2).
int prtCommentLineCount(const QString& text);
// The counted lines of a comment, in order (what the printed page shows, one per line rectangle).
QStringList prtCommentLines(const QString& text);

// TProMemo's line limit: every change that leaves more than maxLines lines (0: no limit) is
// undone, text and caret returning to where they were before it.
class TProMemoLimit {
public:
    explicit TProMemoLimit(int maxLines = 34) : FMaxLines(maxLines) {}

    int MaxLines() const { return FMaxLines; }
    void setMaxLines(int n) { FMaxLines = n < 0 ? 0 : n; }

    // DoEnter (and after every accepted change): the text and caret to return to.
    void remember(const QString& text, int caret);

    // Change: true when the new text is within the limit (it is remembered); false when it is
    // not - the caller restores restoreText() and restoreCaret().
    bool accept(const QString& text, int caret);

    const QString& restoreText() const { return mOldText; }
    int restoreCaret() const { return mOldPos; }

private:
    int FMaxLines;
    int mOldPos = 0;
    QString mOldText;
};

} // namespace varnelta
