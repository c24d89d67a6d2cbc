// The per-user settings store: an INI file read with inih and replaced atomically on every
// write (temporary file in the same folder, synced, renamed over the old one).
#include "platform/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <ini.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "core/convert.h"
#include "core/error.h"
#include "platform/settings_internal.h"

namespace kiv {
namespace {

std::function<void(const std::string&)>& BeforeReplaceHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// The file's contents in file order, so a rewrite keeps what it does not change where it was.
struct IniData {
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    std::vector<Section> sections;

    Section& SectionNamed(const std::string& name) {
        for (Section& s : sections)
            if (s.name == name) return s;
        sections.push_back({name, {}});
        return sections.back();
    }
    void Set(const std::string& section, const std::string& key, const std::string& value) {
        auto& values = SectionNamed(section).values;
        for (auto& [k, v] : values)
            if (k == key) {
                v = value;
                return;
            }
        values.emplace_back(key, value);
    }
    const std::string* Find(const std::string& section, const std::string& key) const {
        for (const Section& s : sections)
            if (s.name == section)
                for (const auto& [k, v] : s.values)
                    if (k == key) return &v;
        return nullptr;
    }
};

int OnIniValue(void* user, const char* section, const char* name, const char* value) {
    static_cast<IniData*>(user)->Set(section, name, value ? value : "");
    return 1;
}

// A missing or unparsable file reads as empty.
IniData ReadFile(const std::string& path) {
    IniData data;
    if (ini_parse(path.c_str(), OnIniValue, &data) != 0) return {};
    return data;
}

std::string Serialise(const IniData& data) {
    std::string text;
    for (const auto& s : data.sections) {
        if (s.values.empty()) continue;
        if (!text.empty()) text += '\n';
        text += '[' + s.name + "]\n";
        for (const auto& [k, v] : s.values) text += k + '=' + v + '\n';
    }
    return text;
}

[[noreturn]] void AccessError(const std::string& path, const std::string& what, int errnum) {
    std::string text = "Path/File access error: cannot " + what + " " + path;
    if (errnum != 0) text += std::string(": ") + std::strerror(errnum);
    Raise(err::PathFileAccess, text);
}

// Names and values become single lines of the file; anything that would break a line or a
// section header cannot be stored faithfully.
void CheckStorable(const SettingsStore::Entry& e) {
    auto bad = [](const std::string& s, bool isName) {
        if (s.find_first_of("\r\n") != std::string::npos) return true;
        return isName && (s.empty() || s.find_first_of("[]=:;#") != std::string::npos);
    };
    if (bad(e.section, true) || bad(e.key, true) || bad(e.value, false))
        Raise(err::InvalidPropertyValue, "Invalid property value: setting [" + e.section + "] " + e.key);
}

void ReplaceFile(const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) AccessError(path, "create the folder of", ec.value());

    std::string temp = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) AccessError(path, "write", errno);
    auto fail = [&](const char* what, int errnum) {
        ::unlink(temp.c_str());
        AccessError(path, what, errnum);
    };
    FILE* f = fdopen(fd, "w");
    if (!f) {
        const int e = errno;
        ::close(fd);
        fail("write", e);
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
                         ::fsync(fileno(f)) == 0;
    const int writeErr = errno;
    if (std::fclose(f) != 0 || !written) fail("write", written ? errno : writeErr);
    try {
        if (BeforeReplaceHook()) BeforeReplaceHook()(temp);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) fail("replace", errno);
    // Make the rename itself durable.
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string DefaultBaseDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;  // relative values are to be ignored
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config";
    // No HOME (started by a service, say): the account's own home folder, not the current folder.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return std::string(pw->pw_dir) + "/.config";
    return ".config";
}

}  // namespace

namespace settings_internal {
void SetBeforeReplaceHook(std::function<void(const std::string&)> hook) { BeforeReplaceHook() = std::move(hook); }
}  // namespace settings_internal

SettingsStore::SettingsStore(std::string baseDir)
    : baseDir_(baseDir.empty() ? DefaultBaseDir() : std::move(baseDir)) {}

std::string SettingsStore::FilePath(const std::string& app) const { return baseDir_ + "/" + app + "/settings.ini"; }

std::string SettingsStore::GetSetting(const std::string& app, const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const {
    const IniData data = ReadFile(FilePath(app));
    const std::string* v = data.Find(section, key);
    return v ? *v : defaultValue;
}

int16_t SettingsStore::GetSettingInt16(const std::string& app, const std::string& section, const std::string& key,
                                       int16_t defaultValue) const {
    const IniData data = ReadFile(FilePath(app));
    const std::string* v = data.Find(section, key);
    if (!v) return defaultValue;
    return ParseInt16(*v).value_or(defaultValue);
}

void SettingsStore::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                                const std::string& value) {
    SaveSettings(app, {{section, key, value}});
}

void SettingsStore::SaveSettings(const std::string& app, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) CheckStorable(e);
    const std::string path = FilePath(app);
    IniData data = ReadFile(path);
    for (const Entry& e : entries) data.Set(e.section, e.key, e.value);
    ReplaceFile(path, Serialise(data));
}

}  // namespace kiv
