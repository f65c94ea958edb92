/*
 * Paints a report through one path for both targets: printReport and writeReportPdf each set up an
 * A4 portrait device and pass it to paintReport. That function measures the printable area in
 * tenths of a millimetre, scales the painter to match and has paintPage draw each page from its
 * layout. A failure returns false and, if the caller gave an error string, leaves the reason
 * there.
 */
#include "PrtReport.h"

#include "PrtPreviewState.h"
#include "locale/MsgIds.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <cmath>

namespace varnelta {

TPrtPage TPrtPage::fromImage(const QImage& image, QSize size)
{
    return {image, TPrtInfo::fromPixels(size.width(), size.height())};
}

QImage prtHeaderImage(const QString& caption)
{
    QImage img(1024, 20, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, img.width(), 0);
    g.setColorAt(0.0, QColor(0, 32, 96));
    g.setColorAt(1.0, QColor(0, 128, 160));
    p.fillRect(img.rect(), g);
    QFont f(prtFontFamily());
    // Sized in pixels so that the caption fits the 20-pixel band whatever the screen's resolution.
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(img.rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
    return img;
}

QString prtFontFamily()
{
    // The name is compared without regard to case and returned as the font database spells it.
    const QString wanted = QStringLiteral("tahoma");
    for (const QString& family : QFontDatabase::families()) {
        if (family.compare(wanted, Qt::CaseInsensitive) == 0)
            return family;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

namespace {

QRect qrect(const TPrtRect& r)
{
    // The right and bottom edges of TPrtRect lie just outside the area, while this QRect
    // constructor takes the last point inside: left 100 and right 300 give a width of 200.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

void paintPage(QPainter& p, const TPrtPageLayout& L, const TPrtReport& report, int pageIndex,
               const QString& fontFamily)
{
    const TPrtPage& page = report.pages[pageIndex];
    if (!report.header.isNull())
        p.drawImage(qrect(L.header), report.header);
    // A missing picture or an area without extent is passed over, and the rest of the page is
    // still drawn.
    if (!page.image.isNull() && L.image.width() > 0 && L.image.height() > 0)
        p.drawImage(qrect(L.image), page.image);

    // The size is set in pixels because the painter's unit is a tenth of a millimetre: a line
    // pitch of 40 gives characters of 30, or 3 mm. The lower bound of 1 is needed since Qt refuses
    // a pixel size of 0.
    QFont font(fontFamily);
    font.setStyleHint(QFont::SansSerif);
    // The text height is the line pitch; the characters take three quarters of it.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(L.textHeight * 0.75))));
    p.setFont(font);

    p.setPen(QPen(QColor(128, 128, 128), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(L.frame.left, L.frame.top), QPoint(L.frame.right, L.frame.bottom)));

    p.setPen(Qt::black);
    // value() yields an empty string for a page without a comment. Lines beyond those of the
    // layout are not printed.
    const QStringList lines = prtCommentLines(report.comments.value(pageIndex));
    for (int i = 0; i < lines.size() && i < static_cast<int>(L.lines.size()); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QRect r = qrect(L.lines[static_cast<size_t>(i)]);
        p.save();
        // Word wrap could run a long line into the next one, so drawing is clipped to the line's
        // own rectangle. The restore lifts the clip again for the following lines and the footer.
        p.setClipRect(r);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, lines[i]);
        p.restore();
    }

    p.setPen(QPen(QColor(0, 0, 255), 4));
    p.drawLine(kPrtLeft, L.footerY, L.footerText.right, L.footerY);
    p.setPen(Qt::black);
    p.drawText(qrect(L.footerText), Qt::AlignLeft | Qt::AlignTop, prtFooterText(pageIndex + 1, report.now));
}

} // namespace

namespace {

// The reason of a failure: the text of id, the id itself without a lookup.
QString reason(const PrtLookup& lookup, const char* id)
{
    const QString key = QString::fromLatin1(id);
    return lookup ? lookup(key) : key;
}

} // namespace

bool paintReport(QPagedPaintDevice& device, const TPrtReport& report, QString* error, const PrtLookup& lookup)
{
    if (report.pages.isEmpty()) {
        if (error)
            *error = reason(lookup, MsgIds::PrintNothingToPrint.code);
        return false;
    }
    // The printable area in tenths of a millimetre; the painter's origin is its top left corner.
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Millimeter);
    // A4 with margins of 10 mm leaves 190 x 277 mm, which becomes 1900 x 2770 units.
    const int width = static_cast<int>(std::lround(area.width() * 10.0));
    const int height = static_cast<int>(std::lround(area.height() * 10.0));
    QPainter p;
    if (!p.begin(&device)) {
        if (error)
            *error = reason(lookup, MsgIds::PrintCannotDraw.code);
        return false;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QString family = prtFontFamily();
    // Each page's layout takes the size of the first page in addition to its own.
    const TPrtInfo& first = report.pages.front().info;
    for (int i = 0; i < report.pages.size(); ++i) {
        // Beginning to paint has already opened the first page, so a new one is requested only
        // from the second on.
        if (i > 0 && !device.newPage()) {
            p.end();
            if (error)
                *error = reason(lookup, MsgIds::PrintPageNotStarted.code);
            return false;
        }
        p.save();
        // An inch has 254 tenths of a millimetre: at 600 dpi, 1900 units cover about 4488 device
        // pixels. The scale is set between save and restore, as it would otherwise multiply from
        // page to page.
        p.scale(device.logicalDpiX() / 254.0, device.logicalDpiY() / 254.0);
        paintPage(p, prtPageLayout(width, height, first, report.pages[i].info, report.maxLines), report, i, family);
        p.restore();
    }
    if (!p.end()) {
        if (error)
            *error = reason(lookup, MsgIds::PrintPagesNotFinished.code);
        return false;
    }
    return true;
}

bool printReport(const QString& printerName, const TPrtReport& report, QString* error, const PrtLookup& lookup)
{
    // QPrinter keeps its previous printer for a name it does not know: ask for the name first.
    if (printerName.isEmpty() || QPrinterInfo::printerInfo(printerName).isNull()) {
        if (error)
            *error = reason(lookup, MsgIds::PrintPrinterUnavailable.code).arg(printerName);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    // Reading the name back shows whether the printer was really taken over, so that the job
    // cannot go to another one.
    if (printer.printerName() != printerName || !printer.isValid()) {
        if (error)
            *error = reason(lookup, MsgIds::PrintPrinterUnavailable.code).arg(printerName);
        return false;
    }
    // Page size and orientation must be set before painting, because paintReport derives its
    // geometry from the device's page layout.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(prtJobTitle(report.now));
    return paintReport(printer, report, error, lookup);
}

bool writeReportPdf(const QString& path, const TPrtReport& report, QString* error, const PrtLookup& lookup)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool ok = false;
    {
        // The inner block ends the PDF writer's life before the file is committed or cancelled, so
        // it no longer uses the file by then.
        QPdfWriter pdf(&file);
        pdf.setTitle(prtJobTitle(report.now));
        pdf.setCreator(QStringLiteral("VARNELTA"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        ok = paintReport(pdf, report, error, lookup);
    }
    if (!ok) {
        // Cancelling discards the temporary file and leaves an existing file at path as it was.
        // The reason has already been set by paintReport.
        file.cancelWriting();
        return false;
    }
    // A write error during painting, such as a full disk, also shows up here, since QSaveFile
    // remembers it and refuses to commit.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace varnelta
