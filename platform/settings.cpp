// The per-user settings store: the file read once per call with a cap on its size, and saves
// that rewrite the lines of their keys and replace the file atomically (temporary file in the
// target's folder, synced, renamed over it).
#include "platform/settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <ini.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/convert.h"
#include "core/error.h"
#include "platform/end_signals.h"
#include "platform/settings_ini.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// What a read of the settings file found.
struct FileText {
    enum State { Missing, Read, TooLarge, NotAFile, Unreadable } state = Missing;
    std::string text;
    int errnum = 0;      // Unreadable
    uintmax_t size = 0;  // TooLarge
    mode_t mode = 0;     // Read, TooLarge
    // Which file it was, and its last change (a file saved over since is another file).
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
};

// Whether the file at `path` is still the one `read` found: the same file, unchanged since, or
// still missing.
bool Unchanged(const std::string& path, const FileText& read) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT && read.state == FileText::Missing;
    return read.state != FileText::Missing && st.st_dev == read.device && st.st_ino == read.inode &&
           st.st_ctim.tv_sec == read.changed.tv_sec && st.st_ctim.tv_nsec == read.changed.tv_nsec;
}

FileText ReadCapped(const std::string& path) {
    FileText f;
    // Non-blocking, so that a FIFO in the file's place does not hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) {
            f.state = FileText::Unreadable;
            f.errnum = errno;
        }
        return f;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        f.state = FileText::Unreadable;
        f.errnum = errno;
        ::close(fd);
        return f;
    }
    f.device = st.st_dev;
    f.inode = st.st_ino;
    f.changed = st.st_ctim;
    if (!S_ISREG(st.st_mode)) {
        f.state = FileText::NotAFile;
    } else if (uintmax_t(st.st_size) > SettingsStore::kMaxFileBytes) {
        f.state = FileText::TooLarge;
        f.size = uintmax_t(st.st_size);
        f.mode = st.st_mode & 07777;
    } else {
        f.state = FileText::Read;
        f.mode = st.st_mode & 07777;
        // One byte past the cap tells a file that grew while it was read.
        f.text.resize(SettingsStore::kMaxFileBytes + 1);
        size_t got = 0;
        while (got < f.text.size()) {
            const ssize_t n = ::read(fd, f.text.data() + got, f.text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                f.state = FileText::Unreadable;
                f.errnum = errno;
                break;
            }
            if (n == 0) break;
            got += size_t(n);
        }
        if (f.state == FileText::Read && got > SettingsStore::kMaxFileBytes) {
            f.state = FileText::TooLarge;
            f.size = got;
        }
        f.text.resize(f.state == FileText::Read ? got : 0);
        f.text.shrink_to_fit();
    }
    ::close(fd);
    return f;
}

// Why the file reads as empty, for standard error; empty when it was read or is missing.
std::string EmptyReason(const std::string& path, const FileText& f) {
    switch (f.state) {
        case FileText::TooLarge:
            return "Settings file " + path + " is " + ToText(int64_t(f.size)) + " bytes, over the limit of " +
                   ToText(int64_t(SettingsStore::kMaxFileBytes)) +
                   ": read as empty; the next save keeps it beside the new file";
        case FileText::NotAFile:
            return "Settings file " + path + " is not a regular file: read as empty";
        case FileText::Unreadable:
            return "Settings file " + path + " cannot be read (" + std::strerror(f.errnum) + "): read as empty";
        default:
            return {};
    }
}

[[noreturn]] void AccessError(const std::string& path, const std::string& what, int errnum) {
    std::string text = "Path/File access error: cannot " + what + " " + path;
    if (errnum != 0) text += std::string(": ") + std::strerror(errnum);
    Raise(err::PathFileAccess, text);
}

// Names and values become single lines of the file that inih reads back as they were written;
// anything that would break a line or a header, that inih would trim or cut short, or that it
// would read as the start of a comment, cannot be stored.
void CheckStorable(const SettingsStore::Entry& e) {
    auto bad = [](const std::string& s, bool isName) {
        if (s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return true;
        if (!s.empty() &&
            (std::isspace(static_cast<unsigned char>(s.front())) || std::isspace(static_cast<unsigned char>(s.back()))))
            return true;
        return isName ? s.empty() || s.find_first_of("[]=:;#") != std::string::npos : s.find(';') != std::string::npos;
    };
    // inih keeps section names to 49 bytes and reads lines of up to INI_MAX_LINE - 3.
    const bool tooLong = e.section.size() > 49 || e.key.size() + 1 + e.value.size() > INI_MAX_LINE - 3;
    if (tooLong || bad(e.section, true) || bad(e.key, true) || bad(e.value, false))
        Raise(err::InvalidPropertyValue, "Invalid property value: setting [" + e.section + "] " + e.key);
}

// The file a save replaces: the settings path with its symbolic links followed, so that a linked
// file is replaced where it lives and the link stays a link.
std::string FollowLinks(const std::string& path) {
    fs::path p(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec)) return p.string();
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) AccessError(path, "follow the link", ec.value());
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    AccessError(path, "follow the link", ELOOP);
}

// Removes the temporary files (settings.ini.tmp-XXXXXX) that a save cut short left in the
// folder. Best effort: a leftover that stays does no harm.
void RemoveLeftovers(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".tmp-";
    DIR* dir = ::opendir(file.parent_path().c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view suffix = name.substr(prefix.size());
        if (suffix.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") !=
            std::string_view::npos)
            continue;
        const std::string leftover = (file.parent_path() / name).string();
        struct stat st {};
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(leftover.c_str());
    }
    ::closedir(dir);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0644 & ~mask;
}

// Gives the oversized file a second name beside it, so the rename of the new file over the old
// name leaves it there. A hard link: nothing is moved, and nothing is lost if the save stops.
void KeepAside(const std::string& path) {
    for (int n = 1; n < 100; ++n) {
        std::string aside = path + ".too-large";
        if (n > 1) aside.append("-").append(ToText(n));
        if (::link(path.c_str(), aside.c_str()) == 0) {
            std::fprintf(stderr, "The oversized settings file is kept as %s\n", aside.c_str());
            return;
        }
        if (errno != EEXIST) AccessError(path, "keep aside the oversized", errno);
    }
    AccessError(path, "keep aside the oversized", EEXIST);
}

// A disk without room for the file fails the save before anything is made on it: the folder,
// the lock file or a temporary file. Asked of the nearest folder there is.
void CheckRoom(const std::string& path, size_t bytes) {
    fs::path folder = fs::path(path).parent_path();
    struct statvfs vfs {};
    while (::statvfs(folder.c_str(), &vfs) != 0) {
        if (errno != ENOENT || !folder.has_relative_path()) return;
        folder = folder.parent_path();
    }
    if (vfs.f_frsize == 0) return;
    const uint64_t blocks = (uint64_t(bytes) + vfs.f_frsize - 1) / vfs.f_frsize;
    if (uint64_t(vfs.f_bavail) < blocks) AccessError(path, "write", ENOSPC);
}

void ReplaceFile(const std::string& path, const std::string& text, mode_t mode, bool keepOldAside) {
    const fs::path target(path);
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) AccessError(path, "write", errno);
    auto fail = [&](const char* what, int errnum) {
        ::unlink(temp.c_str());
        AccessError(path, what, errnum);
    };
    if (::fchmod(fd, mode) != 0) {
        const int e = errno;
        ::close(fd);
        fail("write", e);
    }
    FILE* f = fdopen(fd, "w");
    if (!f) {
        const int e = errno;
        ::close(fd);
        fail("write", e);
    }
    const bool written =
        std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
    const int writeErr = errno;
    if (std::fclose(f) != 0 || !written) fail("write", written ? errno : writeErr);
    try {
        if (keepOldAside) KeepAside(path);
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

// Held while a save runs, on settings.ini.lock beside the file: a second copy of the program
// saving at the same time waits for the first, so that neither takes the other's temporary file
// for a leftover. The lock file stays: removing it would let a third copy lock a new one while
// the second still holds the old.
class SaveLock {
public:
    explicit SaveLock(const std::string& path) {
        const std::string lockPath = path + ".lock";
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, NewFileMode());
        // Someone else's lock file, say, that this user may read but not write: it locks as well.
        if (fd_ < 0 && errno == EACCES) {
            fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd_ < 0 && errno == ENOENT) errno = EACCES;  // no lock file, and none may be made
        }
        if (fd_ < 0) AccessError(path, "write", errno);
        // A save takes milliseconds; a copy stopped in the middle of one must not hold this up for good.
        for (int waited = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; waited += 20) {
            if (errno != EWOULDBLOCK && errno != EINTR) Fail(path, errno);
            // A caught end signal ends the program at once, as it does everywhere: nothing is
            // written yet, and no message says the save failed.
            if (const int signal = CaughtEndSignal()) {
                ::close(fd_);
                throw ProgramEnded{StatusOfSignal(signal)};
            }
            if (waited >= kWaitMs) Fail(path, EWOULDBLOCK, " (another copy of the program is saving)");
            ::usleep(20'000);
        }
    }
    ~SaveLock() { ::close(fd_); }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    static constexpr int kWaitMs = 5000;

private:
    [[noreturn]] void Fail(const std::string& path, int errnum, const char* why = "") {
        ::close(fd_);
        Raise(err::PathFileAccess, "Path/File access error: cannot lock " + path + ": " + std::strerror(errnum) + why);
    }
    int fd_ = -1;
};

// The folder a save writes into. The settings folder itself is made when missing; the target of a
// symbolic link is not: a dangling link gets at most its own file, in a folder that is there.
void MakeFolderFor(const std::string& path, bool linked) {
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    if (linked) {
        if (!fs::is_directory(folder, ec)) AccessError(path, "write", ec ? ec.value() : ENOENT);
        return;
    }
    fs::create_directories(folder, ec);
    if (ec) AccessError(path, "create the folder of", ec.value());
}

// A usable home folder: an absolute path to a folder that is there.
bool UsableHome(const char* home) {
    struct stat st {};
    return home && home[0] == '/' && ::stat(home, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DefaultBaseDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;  // relative values are to be ignored
    // A relative HOME, or one that is not there, is ignored as a relative XDG_CONFIG_HOME is: the
    // settings would land in whatever the current folder is.
    const char* home = std::getenv("HOME");
    if (UsableHome(home)) return std::string(home) + "/.config";
    // No usable HOME (started by a service, say): the account's own home folder.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return std::string(pw->pw_dir) + "/.config";
    return ".config";
}

}  // namespace

const std::string* SettingsStore::Values::Find(const std::string& section, const std::string& key) const {
    const auto it = values_.find(settings_ini::SlotKey(section, key));
    return it == values_.end() ? nullptr : &it->second;
}

std::string SettingsStore::Values::Get(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) const {
    const std::string* v = Find(section, key);
    return v ? *v : defaultValue;
}

int16_t SettingsStore::Values::GetInt16(const std::string& section, const std::string& key,
                                        int16_t defaultValue) const {
    const std::string* v = Find(section, key);
    return v ? ParseInt16(*v).value_or(defaultValue) : defaultValue;
}

SettingsStore::SettingsStore(std::string baseDir) : baseDir_(baseDir.empty() ? DefaultBaseDir() : std::move(baseDir)) {}

std::string SettingsStore::FilePath(const std::string& app) const { return baseDir_ + "/" + app + "/settings.ini"; }

SettingsStore::Values SettingsStore::Read(const std::string& app) const {
    const std::string path = FilePath(app);
    const FileText file = ReadCapped(path);
    if (const std::string reason = EmptyReason(path, file); !reason.empty()) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::fflush(stderr);
    }
    Values v;
    v.values_ = settings_ini::Parse(file.text, false).values;
    return v;
}

void SettingsStore::SaveSettings(const std::string& app, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) CheckStorable(e);
    const std::string link = FilePath(app);
    const std::string path = FollowLinks(link);
    std::vector<settings_ini::Assignment> assignments;
    for (const Entry& e : entries) assignments.push_back({e.section, e.key, e.value});

    // What the save would write over what the file holds; nullopt when it holds that already.
    struct Plan {
        FileText file;
        std::string text;
        bool keepAside = false;
    };
    const auto plan = [&](FileText file) -> std::optional<Plan> {
        Plan p{std::move(file), {}, false};
        // A file that is there but could not be read is never replaced unseen.
        if (p.file.state == FileText::Unreadable) AccessError(path, "read", p.file.errnum);
        if (p.file.state == FileText::NotAFile)
            Raise(err::PathFileAccess, "Path/File access error: " + path + " is not a regular file");
        p.text = settings_ini::Rewrite(p.file.text, settings_ini::Parse(p.file.text, true), assignments);
        if (p.file.state == FileText::Read && p.text == p.file.text) return std::nullopt;
        // Never a file the next read would refuse: one that would grow past the cap is kept aside
        // as an oversized file is, and the new one holds these values alone.
        p.keepAside = p.file.state == FileText::TooLarge || p.text.size() > kMaxFileBytes;
        if (p.keepAside) p.text = settings_ini::Rewrite({}, settings_ini::Parse({}, true), assignments);
        return p;
    };
    // Nothing is written, not even the lock, when the file says it all already (a folder that
    // cannot be written then costs nothing).
    std::optional<Plan> p = plan(ReadCapped(path));
    if (!p) return;
    CheckRoom(path, p->text.size());
    MakeFolderFor(path, link != path);
    const SaveLock lock(path);
    // Another copy may have saved while this one waited for the lock: then start from its file.
    if (!Unchanged(path, p->file)) p = plan(ReadCapped(path));
    if (!p) return;
    RemoveLeftovers(path);
    // Saves before links were followed wrote their temporary files beside the link.
    if (fs::path(link).parent_path() != fs::path(path).parent_path()) RemoveLeftovers(link);
    ReplaceFile(path, p->text, p->file.state == FileText::Missing ? NewFileMode() : p->file.mode, p->keepAside);
}

}  // namespace kiv
