// Must not compile: a target that links what the device objects link (device link and
// profiles) cannot reach the toolkit's headers. The layering test builds it and expects
// the include to be missing.
#include "ui/control.h"
