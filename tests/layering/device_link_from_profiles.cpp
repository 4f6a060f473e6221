// Must not compile: profiles stand on the platform only and cannot reach the device link.
#include "device_link/commands.h"
