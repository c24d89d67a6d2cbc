// The per-user settings store: ${XDG_CONFIG_HOME:-$HOME/.config}/<app>/settings.ini, key=value
// lines under [section] headers. A save rewrites only the lines of the keys it writes and
// replaces the file atomically; everything else in the file stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiv {

class SettingsStore {
public:
    struct Entry {
        std::string section, key, value;
    };

    // One application's values as its file held them when it was read: the last value of each
    // key on every line that parses; lines that do not parse are skipped.
    class Values {
    public:
        // Null where the file gives the key no value.
        const std::string* Find(const std::string& section, const std::string& key) const;
        std::string Get(const std::string& section, const std::string& key, const std::string& defaultValue) const;
        // Anything but a decimal 16-bit integer gives the default.
        int16_t GetInt16(const std::string& section, const std::string& key, int16_t defaultValue) const;
        size_t Count() const { return values_.size(); }

    private:
        friend class SettingsStore;
        std::unordered_map<std::string, std::string> values_;
    };

    // A bigger file is read as empty, with the reason on standard error; the next save keeps it
    // beside the new file as settings.ini.too-large (-2, -3, ... when that name is taken).
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    // baseDir empty: from XDG_CONFIG_HOME when absolute, else $HOME/.config when HOME is an
    // absolute path to a folder, else the account's home folder's .config.
    explicit SettingsStore(std::string baseDir = {});

    std::string FilePath(const std::string& app) const;

    // Reads the file once. A missing file reads as empty; so does one that cannot be read, is
    // not a regular file or is over kMaxFileBytes, each with the reason on standard error.
    Values Read(const std::string& app) const;

    // Several values in one atomic replacement of the file: all land or none. The file is read
    // once more and keeps its other lines byte for byte; when it holds these values already,
    // nothing at all is written. A symbolic link stays and its target is replaced, but no folder
    // is made for a target; the replacement keeps the old file's mode (a new file gets 0644 under
    // the umask). The save holds a lock on settings.ini.lock beside the file, waiting up to 5 s
    // for another copy's save, and removes the temporary files interrupted saves left there.
    // A file that would pass kMaxFileBytes is kept aside as an oversized one is, and the new one
    // holds these values alone. A section, key or value that cannot be stored as one line raises
    // err::InvalidPropertyValue; a failure to write raises err::PathFileAccess with the reason.
    // Either leaves the old file as it was; so does a file that exists but cannot be read, which
    // a save must not overwrite unseen.
    void SaveSettings(const std::string& app, const std::vector<Entry>& entries);

private:
    std::string baseDir_;
};

}  // namespace kiv
