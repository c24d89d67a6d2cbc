// What the settings store counts for its tests.
#pragma once

#include <cstddef>

namespace kiv::settings_internal {

// How many times a settings file has been opened for reading since the program started.
size_t FileReads();

}  // namespace kiv::settings_internal
