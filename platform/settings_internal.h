// Seams of the settings store that only tests use.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kiv::settings_internal {

// Runs after the replacement file is written and synced, before it is renamed over the old
// file. A hook that throws stands for a write interrupted at that point. Empty: none.
void SetBeforeReplaceHook(std::function<void(const std::string& tempPath)> hook);

// How many times a settings file has been opened for reading since the program started.
size_t FileReads();

}  // namespace kiv::settings_internal
