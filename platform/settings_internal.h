// Seams of the settings store that only tests use.
#pragma once

#include <functional>
#include <string>

namespace kiv::settings_internal {

// Runs after the replacement file is written and synced, before it is renamed over the old
// file. A hook that throws stands for a write interrupted at that point. Empty: none.
void SetBeforeReplaceHook(std::function<void(const std::string& tempPath)> hook);

}  // namespace kiv::settings_internal
