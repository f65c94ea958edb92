#pragma once
// The printed report: every captured page painted onto a paged device (a printer or a PDF file)
// as an A4 portrait page with the header band, the image, the framed comment and the footer, in
// the geometry of core/print (PrtLayout.h).

#include "PrtLayout.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;

namespace varnelta {

// One page of the report: a captured window and its client size (TPrtInfo::fromPixels of the
// window's size; the image may hold more pixels on a high-density screen).
struct TPrtPage {
    QImage image;
    TPrtInfo info;

    // A page of a captured window whose client area is size (logical pixels).
    static TPrtPage fromImage(const QImage& image, QSize size);
    static TPrtPage fromImage(const QImage& image) { return fromImage(image, image.deviceIndependentSize().toSize()); }
};

// What one report holds: pages 1 .. 3, one comment per page (missing ones empty), the header
// band, the comment line limit and the time of the footer and the job title.
struct TPrtReport {
    QList<TPrtPage> pages;
    QStringList comments;
    QImage header;
    int maxLines = kPrtMaxLines;
    QDateTime now = QDateTime::currentDateTime();
};

// The header band imgHeadPanel (1024 x 20): a dark gradient with the caption text.
QImage prtHeaderImage(const QString& caption);

// The font of the printed texts: "tahoma", or the system's sans font where it is missing.
QString prtFontFamily();

// The message table's text of an id ("MSGE0909" ...). The reasons below are its texts; without a
// lookup a reason is the id itself. A reason from the file system is the system's text.
using PrtLookup = std::function<QString(const QString& id)>;

// Paints every page onto device (already set up: page size, orientation, margins); false with
// *error when painting cannot begin or there is no page (MSGE0909 - MSGE0912). The geometry
// follows the device's printable area.
bool paintReport(QPagedPaintDevice& device, const TPrtReport& report, QString* error,
                 const PrtLookup& lookup = {});

// Prints the report on the printer of that name (A4 portrait, job title "yyyyMMddhhmmss"); false
// with *error when the printer is unknown (MSGE0913 with its name) or refuses the job.
bool printReport(const QString& printerName, const TPrtReport& report, QString* error,
                 const PrtLookup& lookup = {});

// Writes the report as a PDF file (A4 portrait, 10 mm margins, title "yyyyMMddhhmmss") to a
// temporary file renamed to path only when complete; false with *error otherwise, and then no file
// of that name has been created or changed.
bool writeReportPdf(const QString& path, const TPrtReport& report, QString* error,
                    const PrtLookup& lookup = {});

} // namespace varnelta
