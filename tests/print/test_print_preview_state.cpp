// The preview's pages, buttons and comments, and TProMemo's line limit.
#include "PrtPreviewState.h"

#include <gtest/gtest.h>

using namespace varnelta;

namespace {

// Puts a break between the numbers only, so n lines hold n - 1 breaks. With trailingBreak one more
// follows, which leaves an empty last line that the line count has to ignore.
QString numberedLines(int n, bool trailingBreak)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QString::number(i);
    return l.join(QLatin1Char('\n')) + (trailingBreak ? QStringLiteral("\n") : QString());
}

} // namespace

TEST(PrtPreview, PageSourcesFromTheOpenWindows)
{
    using S = TPrtSource;
    EXPECT_EQ(prtPageSources(false, false, false), (std::vector<S>{S::Main}));
    EXPECT_EQ(prtPageSources(true, false, true), (std::vector<S>{S::Main, S::FFT, S::XY}));
    EXPECT_EQ(prtPageSources(false, true, false), (std::vector<S>{S::Main, S::Spectro}));
    // With the FFT and Spectro flags both set, FFT takes the page and Spectro is left out.
    EXPECT_EQ(prtPageSources(true, true, false), (std::vector<S>{S::Main, S::FFT}));
    EXPECT_EQ(prtPageSources(false, false, true), (std::vector<S>{S::Main, S::XY}));
}

TEST(PrtPreview, OnePageBackAndNextStayDisabled)
{
    TPrtPreviewPages p(1);
    // The last two flags are back and next. Both are false because a single page is the first and
    // the last at once.
    const TPrtButtons idle{true, true, true, false, false};
    EXPECT_EQ(p.buttons(true), idle);
    // With no page to go to, the text passed in comes straight back, so a caller can show the
    // result without checking whether the page changed.
    EXPECT_EQ(p.next(QStringLiteral("note")), QStringLiteral("note"));
    EXPECT_EQ(p.page(), 1);
    EXPECT_EQ(p.buttons(true), idle);
    p.back(QStringLiteral("note"));
    EXPECT_EQ(p.page(), 1);
    EXPECT_EQ(p.buttons(true), idle);
}

TEST(PrtPreview, ThreePagesNextToTheEndCommentsKeptPerPage)
{
    TPrtPreviewPages p(3);
    EXPECT_FALSE(p.buttons(true).back);
    EXPECT_TRUE(p.buttons(true).next);
    // The comment handed over is stored for the page being left; the result is the one kept for
    // the page arrived at, still empty here.
    EXPECT_EQ(p.next(QStringLiteral("main")), QString());
    EXPECT_EQ(p.page(), 2);
    EXPECT_TRUE(p.buttons(true).back);
    EXPECT_TRUE(p.buttons(true).next);
    EXPECT_EQ(p.next(QStringLiteral("fft")), QString());
    EXPECT_EQ(p.page(), 3);
    EXPECT_TRUE(p.buttons(true).back);
    EXPECT_FALSE(p.buttons(true).next);
    EXPECT_EQ(p.next(QStringLiteral("xy")), QStringLiteral("xy"));  // stays on page 3
    EXPECT_EQ(p.page(), 3);
    EXPECT_EQ(p.back(QStringLiteral("xy")), QStringLiteral("fft"));
    // Going back stores too: "fft 2" replaces "fft" on page 2 before page 1's "main" is returned.
    EXPECT_EQ(p.back(QStringLiteral("fft 2")), QStringLiteral("main"));
    EXPECT_EQ(p.page(), 1);
    EXPECT_EQ(p.comments(), (QStringList{"main", "fft 2", "xy"}));
}

TEST(PrtPreview, ButtonsWithoutPrinterAndWhilePrinting)
{
    TPrtPreviewPages p(2);
    // A missing printer clears the first flag only; back and next still follow the page.
    EXPECT_EQ(p.buttons(false), (TPrtButtons{false, true, true, false, true}));
    p.setPrinting(true);
    EXPECT_EQ(p.buttons(true), TPrtButtons{});
    p.setPrinting(false);
    EXPECT_EQ(p.buttons(true), (TPrtButtons{true, true, true, false, true}));
}

TEST(PrtPreview, PageCountClamped)
{
    EXPECT_EQ(TPrtPreviewPages(0).maxPage(), 1);
    EXPECT_EQ(TPrtPreviewPages(5).maxPage(), 3);
    // A page number past the end gives an empty comment instead of an access out of range.
    EXPECT_EQ(TPrtPreviewPages(5).comment(4), QString());
}

TEST(ProMemo, LineCount)
{
    struct Case {
        QString text;
        int lines;
    };
    // Only one empty line at the end is dropped: "a\n\n" splits into "a", "" and "", and counts as
    // 2.
    const Case cases[] = {
        {"", 0},
        {"a", 1},
        {"a\n", 1},            // the last empty line is not counted
        {"a\nb", 2},
        {"a\n\nb", 3},         // an empty line inside counts
        {"\n", 1},
        {"a\n\n", 2},
        {QStringLiteral("a") + QChar::ParagraphSeparator + QStringLiteral("b"), 2},
        {QStringLiteral("a") + QChar::LineSeparator + QStringLiteral("b"), 2},
        {numberedLines(34, true), 34},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prtCommentLineCount(c.text), c.lines) << c.text.toStdString();
    // The pair \r\n is one break, otherwise an extra empty line would appear after x.
    EXPECT_EQ(prtCommentLines(QStringLiteral("x\r\n\ny\n")), (QStringList{"x", "", "y"}));
}

TEST(ProMemo, ThirtyFourLinesAcceptedTheThirtyFifthRefused)
{
    TProMemoLimit limit;
    EXPECT_EQ(limit.MaxLines(), 34);
    limit.remember(QString(), 0);
    const QString l33 = numberedLines(33, false);
    ASSERT_TRUE(limit.accept(l33, l33.size()));
    const QString l34 = numberedLines(34, false);
    ASSERT_TRUE(limit.accept(l34, l34.size()));
    // A break after line 34 leaves an empty last line: still 34.
    const QString l34n = l34 + QStringLiteral("\n");
    ASSERT_TRUE(limit.accept(l34n, l34n.size()));
    // Typing on line 35 is refused: back to the text and caret before it.
    EXPECT_FALSE(limit.accept(l34n + QStringLiteral("x"), l34n.size() + 1));
    // Each accepted text becomes the new fallback, so the refusal returns to l34n and not to the
    // empty text given to remember().
    EXPECT_EQ(limit.restoreText(), l34n);
    EXPECT_EQ(limit.restoreCaret(), l34n.size());
    // A paste of two lines onto 33 is refused as a whole.
    TProMemoLimit paste;
    // The caret is remembered away from the end of the text, to show that a refusal restores it
    // and does not move it to the end.
    paste.remember(l33, 2);
    EXPECT_FALSE(paste.accept(l33 + QStringLiteral("\nA\nB"), l33.size() + 4));
    EXPECT_EQ(paste.restoreText(), l33);
    EXPECT_EQ(paste.restoreCaret(), 2);
}

TEST(ProMemo, ZeroMeansNoLimit)
{
    TProMemoLimit limit(0);
    EXPECT_TRUE(limit.accept(numberedLines(200, false), 0));
    // The new limit applies from the next accept() on: three lines are refused, while "a\nb\n"
    // counts as two and passes.
    limit.setMaxLines(2);
    EXPECT_FALSE(limit.accept(QStringLiteral("a\nb\nc"), 5));
    EXPECT_TRUE(limit.accept(QStringLiteral("a\nb\n"), 4));
}
