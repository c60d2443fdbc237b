/*
 * Turns a level into a linear factor, clamping both ends: -2000 gives 0.1.
 */
#include "platform/SoundDevice.h"

#include <cmath>

namespace platform {

double SoundDevice::Gain(int hundredthsDb)
{
    if (hundredthsDb <= kSilent)
        return 0.0;
    if (hundredthsDb >= 0)
        return 1.0;
    return std::pow(10.0, hundredthsDb / 2000.0);
}

} // namespace platform
