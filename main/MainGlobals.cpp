#include "MainGlobals.h"

namespace varnelta::mainwin {

int gOsKind = 2;

}  // namespace varnelta::mainwin
