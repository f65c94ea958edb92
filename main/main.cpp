#include <QApplication>

#include "LiveScope.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("VARNELTA"));
    LiveScope w;
    w.setWindowTitle(QStringLiteral("VARNELTA"));
    w.show();
    return app.exec();
}
