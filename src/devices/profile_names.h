#pragma once
// The device objects and the lighting engine speak in the profile room's records and objects
// all the time (LightInfoRecord, CKeyboardProfiledata, ...): they use its names unqualified.
namespace lumvey::profiles {}

namespace lumvey::devices {
using namespace lumvey::profiles;
}
namespace lumvey::lighting {
using namespace lumvey::profiles;
}
