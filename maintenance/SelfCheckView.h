// The confirmation before an adjustment run: caption AdjustStartQuestion + " ?", the message AdjustProbeCheck, a
// picture of the probe set-up, Yes and No (No focused).
#pragma once

#include <QDialog>

#include "UiServices.h"

class QPushButton;

namespace varnelta::maintenance {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const MsgLookup& lookup, QWidget* parent = nullptr);
    QPushButton* btnYes = nullptr;
    QPushButton* btnNo = nullptr;

    // Shows it modally; Yes or No.
    static MsgAnswer ask(const MsgLookup& lookup, QWidget* parent);
};

}  // namespace varnelta::maintenance
