// Page count of a PDF file: its page objects ("/Type /Page", not "/Type /Pages").
#pragma once

#include <QByteArray>
#include <QRegularExpression>

inline int pdfPageCount(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int n = 0;
    auto it = page.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}
