// The user window: adjusts all 16 ranges and returns the unit to its factory data.
#pragma once

#include "frmMainte.h"

namespace varnelta::maintenance {

class TfrmUser : public TfrmMainteBase {
    Q_OBJECT
public:
    explicit TfrmUser(TMainteContext& ctx, QWidget* parent = nullptr);
    void FormCreate();

protected:
    QString gauge3Caption() const override { return QStringLiteral("Default data readout"); }
    QSize maxWindowSize() const override;
};

}  // namespace varnelta::maintenance
