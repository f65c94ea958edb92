// The real start-up windows of the main program: splash, language selection, relabelling.
#pragma once

#include <QPointer>

#include "MainServices.h"

namespace varnelta {
class TfrmSplash;
}

namespace varnelta::mainwin {

class QtMainServices : public MainServices {
public:
    using MainServices::MainServices;
    ~QtMainServices() override;

    void relabel(QWidget* window) override;
    void splashShow(const QString& versionText) override;
    void splashProgress(int value, const QString& message) override;
    void splashClose() override;

private:
    QPointer<TfrmSplash> m_splash;
};

// The language selection dialog when the settings file is missing (it writes the file).
void showLanguageSelection(const QString& appPath, TUiServices& ui);

}  // namespace varnelta::mainwin
