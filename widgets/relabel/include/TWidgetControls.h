// Short include name of the widget adapter.
#pragma once

#include "relabel/TWidgetControls.h"
