#include "userMode.h"

#include <QVBoxLayout>

#include "SystemInfo.h"

namespace varnelta::maintenance {

namespace {
constexpr int kUserWindowHeight = 282;
}

TfrmUser::TfrmUser(TMainteContext& ctx, QWidget* parent) : TfrmMainteBase(ctx, false, parent)
{
    auto* central = new QWidget(this);
    auto* top = new QVBoxLayout(central);
    buildCommon(top);
    setCentralWidget(central);
}

void TfrmUser::FormCreate()
{
    TfrmMainteBase::FormCreate();
    resize(maxWindowSize().width(), kUserWindowHeight);
}

QSize TfrmUser::maxWindowSize() const
{
    // The platform here counts as a current one (version 6.2 and above).
    return QSize(464, 346);
}

}  // namespace varnelta::maintenance
