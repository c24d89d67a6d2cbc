// The per-user settings store: ${XDG_CONFIG_HOME:-$HOME/.config}/<app>/settings.ini,
// one section per section name, key=value lines. Every write replaces the file atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv {

class SettingsStore {
public:
    struct Entry {
        std::string section, key, value;
    };

    // baseDir empty: from XDG_CONFIG_HOME, else $HOME/.config.
    explicit SettingsStore(std::string baseDir = {});

    std::string FilePath(const std::string& app) const;

    // A missing file or key gives the default; a file that cannot be parsed counts as missing.
    std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // As above, where anything but a decimal 16-bit integer gives the default.
    int16_t GetSettingInt16(const std::string& app, const std::string& section, const std::string& key,
                            int16_t defaultValue) const;

    // Creates or replaces one value, keeping every other value of the file.
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value);
    // Several values in one atomic replacement of the file: all land or none.
    // A section, key or value that cannot be stored as one line raises err::InvalidPropertyValue;
    // a failure to write raises err::PathFileAccess. Either leaves the old file as it was.
    void SaveSettings(const std::string& app, const std::vector<Entry>& entries);

private:
    std::string baseDir_;
};

}  // namespace kiv
