// The settings store: values round trip, bad or missing values give the default, every line
// that parses is read, a save changes only the lines of its keys, follows a symbolic link, keeps
// the file's mode, clears leftovers, caps what it reads, and replaces the file whole or not at all.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/file_watch.h"
#include "tests/support/raised.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <thread>

#include "core/error.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// A literal's bytes, NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    // N counts the NUL the compiler puts after the literal, so N - 1 is the length of what was
    // written. Passing the length is what keeps inner NULs: std::string(text) alone would stop at
    // the first one.
    return std::string(text, N - 1);
}

// The helpers ask store for the path each time, so a test calls UseDir before them: it swaps in a
// store rooted at the temporary folder, and from then on WriteFile, ReadFile and FolderEntries
// work on the very file that saves and reads use.
class SettingsTest : public ::testing::Test {
protected:
    // What a save leaves in the folder: the file, and the lock a save holds while it runs.
    const std::vector<std::string> kFileAndLock{"settings.ini", "settings.ini.lock"};

    // The folder is made first because an ofstream does not create one. An existing file is cut to
    // nothing before the text goes in, and the unnamed stream closes at the end of its statement,
    // so the bytes are in the file before the next call on the store.
    void WriteFile(const std::string& text) {
        fs::create_directories(fs::path(store.FilePath("kiv")).parent_path());
        std::ofstream(store.FilePath("kiv")) << text;
    }
    // A file that is missing or cannot be opened gives an empty string here, not an error.
    std::string ReadFile() const {
        std::ifstream in(store.FilePath("kiv"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A directory is listed in no particular order, so the names are sorted to be compared with a
    // fixed list. The folder has to exist, or the iterator throws.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(store.FilePath("kiv")).parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir tmp{"settings"};
    // Members are initialised in the order they are declared, so this has to stay below tmp.
    const std::string dir = tmp.Path();
    SettingsStore store{""};
    void UseDir() { store = SettingsStore(dir); }
};

TEST_F(SettingsTest, ValuesRoundTripAndAFolderIsMadeWhenMissing) {
    UseDir();
    EXPECT_EQ(store.FilePath("kiv"), dir + "/kiv/settings.ini");
    EXPECT_FALSE(fs::exists(dir + "/kiv"));
    store.SaveSettings("kiv", {{"cmbBox", "res", "7"}});
    store.SaveSettings("kiv", {{"check", "check1", "1"}});
    store.SaveSettings("kiv", {{"cmbBox", "res", "-12"}});  // replaces
    EXPECT_EQ(store.Read("kiv").Get("cmbBox", "res", "x"), "-12");
    EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "res", 0), -12);
    EXPECT_EQ(store.Read("kiv").GetInt16("check", "check1", 0), 1);
    // The sections stand in the order they were first saved. The third save changed res where it
    // was, and the second put a blank line before the new [check] header.
    EXPECT_EQ(ReadFile(), "[cmbBox]\nres=-12\n\n[check]\ncheck1=1\n");
    // Another application has its own file.
    EXPECT_EQ(store.Read("other").Get("cmbBox", "res", "none"), "none");
}

TEST_F(SettingsTest, MissingFileSectionOrKeyGivesTheDefault) {
    UseDir();
    EXPECT_EQ(store.Read("kiv").Get("cmbBox", "res", "dflt"), "dflt");
    EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "res", 5), 5);
    WriteFile("[cmbBox]\nres=3\n");
    EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "screen", 4), 4);
    EXPECT_EQ(store.Read("kiv").GetInt16("check", "res", 6), 6);
    // The counterpart of the checks above: a key that is there gives its own 3 and not the default
    // 6.
    EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "res", 6), 3);
}

TEST_F(SettingsTest, OnlyDecimalSixteenBitIntegersReadAsNumbers) {
    UseDir();
    // The default passed to the read is -1, and no text that is a valid number here stands for -1,
    // so -1 can only mean that the text was refused. 32767 and -32768 are the ends of the range,
    // and the rows with 32768 and -32769 go one past each.
    const struct {
        const char* text;
        int16_t expected;
    } cases[] = {
        {"0", 0},      {"32767", 32767}, {"-32768", -32768},  {"+5", 5},   {"  9  ", 9},  // blanks are trimmed
        {"32768", -1}, {"-32769", -1},   {"99999999999", -1}, {"", -1},    {"abc", -1},
        {"12x", -1},   {"1.5", -1},      {"0x10", -1},        {"- 3", -1}, {"1e3", -1},
    };
    for (const auto& c : cases) {
        WriteFile(std::string("[cmbBox]\nres=") + c.text + "\n");
        EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "res", -1), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(SettingsTest, EveryLineThatParsesIsRead) {
    UseDir();
    // inih's line buffer is 200 bytes: a longer line is one line that does not parse, never read
    // in pieces, whatever its tail past the buffer looks like.
    const std::string longTail = "; " + std::string(197, 'x') + "res=7";
    // In longTail, 2 + 197 = 199 bytes come before "res=7". A 200-byte buffer takes 199 characters
    // and a NUL, so a reader that went on in pieces would meet "res=7" as a line of its own and
    // turn res from 3 into 7.
    const std::string longValue = "other=" + std::string(300, 'v');
    // With CR LF those 197 bytes become 199, which together with a NUL fill the 200-byte buffer
    // exactly. A 194th digit makes the line too long even when it ends in a lone LF, as the row
    // "one byte more is skipped" shows.
    const std::string fits = std::string(193, '4');  // "res=" and 193 digits: 197 bytes, the most a line holds
    // Where a bad line stands between the two keys, res shows that what came before it is kept,
    // and screen that reading goes on after it. In "a broken header", screen still belongs to
    // cmbBox, because "[check" without its bracket opens no section.
    const struct {
        const char* what;
        std::string file;
        std::string res, screen;  // "-": none
    } cases[] = {
        {"a line without '='", "[cmbBox]\nres=3\nthis line is no setting\nscreen=1\n", "3", "1"},
        {"a bad line first", "garbage\n[cmbBox]\nres=3\nscreen=1\n", "3", "1"},
        {"a broken header keeps the section before", "[cmbBox]\nres=3\n[check\nscreen=1\n", "3", "1"},
        {"a long line's tail is not a setting", "[cmbBox]\nres=3\n" + longTail + "\nscreen=1\n", "3", "1"},
        {"a long value is skipped, the rest read", "[cmbBox]\n" + longValue + "\nres=3\nscreen=1\n", "3", "1"},
        {"a long last line without a break", "[cmbBox]\nres=3\nscreen=1\n" + longTail, "3", "1"},
        {"the longest line that fits", "[cmbBox]\nres=" + fits + "\nscreen=1\n", fits, "1"},
        {"the longest with CR LF", "[cmbBox]\r\nres=" + fits + "\r\nscreen=1\r\n", fits, "1"},
        {"one byte more is skipped", "[cmbBox]\nres=3\nres=" + fits + "4\nscreen=1\n", "3", "1"},
        {"a line with a NUL byte", "[cmbBox]\nres=3\nscreen=1\n" + Bytes("screen=0\0junk") + "\n", "3", "1"},
        {"NUL bytes cut no good line short", Bytes("\0\0\n[cmbBox]\nres=3\n\0=\nscreen=1\n"), "3", "1"},
        {"CR LF line ends", "[cmbBox]\r\nres=3\r\nscreen=1\r\n", "3", "1"},
        {"a byte order mark", "\xEF\xBB\xBF[cmbBox]\nres=3\nscreen=1\n", "3", "1"},
        {"no break after the last line", "[cmbBox]\nres=3\nscreen=1", "3", "1"},
        {"the last value of a key wins", "[cmbBox]\nres=1\nscreen=1\n[cmbBox]\nres=3\n", "3", "1"},
        {"indented lines are lines of their own", "[cmbBox]\n  res=3\n\tscreen=1\n", "3", "1"},
        {"an indented line is no continuation", "[cmbBox]\nres=3\n  more words\n screen=1\n", "3", "1"},
        {"sections are case-sensitive", "[CMBBOX]\nres=3\n[cmbBox]\nscreen=1\n", "-", "1"},
        {"nothing but garbage", Bytes("\x00\x01\x02[=\n\xff\xfe"), "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.file);
        // One read serves both lookups, so both values come from the same pass over the file.
        const SettingsStore::Values v = store.Read("kiv");
        EXPECT_EQ(v.Get("cmbBox", "res", "-"), c.res);
        EXPECT_EQ(v.Get("cmbBox", "screen", "-"), c.screen);
    }
}

TEST_F(SettingsTest, ASaveRewritesOnlyTheLinesOfItsKeys) {
    UseDir();
    // The order of this list shows in the results: keys a section lacks are added in this order,
    // and when both sections are missing [check] is written before [cmbBox].
    const std::vector<SettingsStore::Entry> five = {{"check", "check1", "1"},
                                                    {"cmbBox", "adapters", "0"},
                                                    {"cmbBox", "renderer", "1"},
                                                    {"cmbBox", "res", "2"},
                                                    {"cmbBox", "screen", "1"}};
    const std::string longLine = "; " + std::string(250, 'z') + "\n";
    // The line has a NUL in its middle and no '=', so it is no setting; a save has to copy it by
    // length and not as a C string.
    const std::string binary = Bytes("\x01\0\xff\n");
    // Traced for "later lines of a key written are dropped": res=5, the first of its key, becomes
    // res=2, while res=6 and res=7 go. The screen line of the second [cmbBox] is the first of its
    // key and changes there. The file has no adapters or renderer, so both follow keep=1, the last
    // key of the last [cmbBox].
    const struct {
        const char* what;
        // New lines go after the last key line of a section, ahead of a blank line that ends it:
        // adapters follows mine=9, not the gap before [other]. They take the file's line ends too,
        // CR LF in the CR LF row. A [check] header with no keys under it is left as it is, and a
        // new [check] section goes at the end of the file.
        std::string before, after;
    } cases[] = {
        {"comments, foreign keys and spacing stay; keys change in place",
         "; my notes\n# more notes\n[check]\ncheck1 = 0 ; inline\n\n[cmbBox]\n  adapters=3\nrenderer=0\nres=5\n"
         "screen=0\n[extra]\nkey = some text\n",
         "; my notes\n# more notes\n[check]\ncheck1=1\n\n[cmbBox]\nadapters=0\nrenderer=1\nres=2\n"
         "screen=1\n[extra]\nkey = some text\n"},
        {"missing keys go after the last line of their section", "[cmbBox]\nres=5\nmine=9\n\n[other]\nx=1\n[check]\n",
         "[cmbBox]\nres=2\nmine=9\nadapters=0\nrenderer=1\nscreen=1\n\n[other]\nx=1\n[check]\n\n[check]\ncheck1=1\n"},
        {"later lines of a key written are dropped, other keys stay",
         "[cmbBox]\nres=5\nres=6\n[check]\ncheck1=0\n[cmbBox]\nres=7\nscreen=0\n  not continued\nkeep=1\n",
         "[cmbBox]\nres=2\n[check]\ncheck1=1\n[cmbBox]\nscreen=1\n  not continued\nkeep=1\nadapters=0\nrenderer=1\n"},
        {"indented keys change in place, the lines between stay",
         "[cmbBox]\n  adapters=3\n  renderer=0\n  words\n  res=5\n\tscreen=0\n[check]\n  check1=0\n",
         "[cmbBox]\nadapters=0\nrenderer=1\n  words\nres=2\nscreen=1\n[check]\ncheck1=1\n"},
        {"bad and long lines stay byte for byte",
         "[cmbBox]\nno equals sign\n" + longLine + binary + "res=5\n[broken\nscreen=0\n[check]\ncheck1=0",
         "[cmbBox]\nno equals sign\n" + longLine + binary +
             "res=2\n[broken\nscreen=1\nadapters=0\nrenderer=1\n[check]\ncheck1=1\n"},
        {"CR LF lines keep their ends", "[check]\r\ncheck1=0\r\n[cmbBox]\r\nres=5\r\n",
         "[check]\r\ncheck1=1\r\n[cmbBox]\r\nres=2\r\nadapters=0\r\nrenderer=1\r\nscreen=1\r\n"},
        {"no break after the last line", "[cmbBox]\nres=5",
         "[cmbBox]\nres=2\nadapters=0\nrenderer=1\nscreen=1\n\n[check]\ncheck1=1\n"},
        {"keys before any section are foreign", "res=5\n",
         "res=5\n\n[check]\ncheck1=1\n\n[cmbBox]\nadapters=0\nrenderer=1\nres=2\nscreen=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.before);
        store.SaveSettings("kiv", five);
        // The whole text is compared, so a foreign line that moved, lost its spacing or got
        // another line end fails the row.
        EXPECT_EQ(ReadFile(), c.after);
        const SettingsStore::Values v = store.Read("kiv");
        // Reading back checks the parser against the writer: a value written to the wrong section,
        // or overruled by a later line of the same key, would show here.
        for (const auto& e : five) EXPECT_EQ(v.Get(e.section, e.key, "-"), e.value) << e.key;
    }
}

TEST_F(SettingsTest, SaveSettingsReplacesTheFileOnceWithAllValues) {
    UseDir();
    // This makes the folder as well, so there is something to watch. It comes before the watch so
    // that only what the save does is recorded.
    WriteFile("");
    test::FolderWatch folder(fs::path(store.FilePath("kiv")).parent_path());
    store.SaveSettings("kiv", {{"check", "check1", "1"},
                               {"cmbBox", "adapters", "0"},
                               {"cmbBox", "renderer", "1"},
                               {"cmbBox", "res", "2"},
                               {"cmbBox", "screen", "1"}});
    // One rename from a temporary file in the same folder, so that the replacement is atomic.
    const auto renames = folder.Renames();
    // An ASSERT, because the lines below index renames[0].
    ASSERT_EQ(renames.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix. The rest of
    // the temporary name differs from save to save.
    EXPECT_EQ(renames[0].first.rfind("settings.ini.tmp-", 0), 0u) << renames[0].first;
    EXPECT_EQ(renames[0].second, "settings.ini");
    // In an empty file the first section starts at the top; the blank line goes only between
    // sections.
    EXPECT_EQ(ReadFile(), "[check]\ncheck1=1\n\n[cmbBox]\nadapters=0\nrenderer=1\nres=2\nscreen=1\n");
    EXPECT_EQ(FolderEntries(), kFileAndLock);
}

TEST_F(SettingsTest, AnInterruptedWriteLeavesTheOldFileIntact) {
    UseDir();
    store.SaveSettings("kiv", {{"cmbBox", "res", "1"}, {"cmbBox", "screen", "0"}});
    const std::string before = ReadFile();
    // The temporary file may not grow past a few bytes: its write stops part way, as on a full disk.
    rlimit old{};
    // The limit holds for the whole process, so the old one is kept to be put back.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error the save can report.
    const auto oldXfsz = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Eight bytes are fewer than the nine of "[cmbBox]\n", so the write stops inside the first
    // line. Only the soft limit is lowered; the hard one stays, which lets an ordinary user raise
    // it again afterwards.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::optional<RuntimeError> e = test::Raised([&] {
        store.SaveSettings("kiv", {{"cmbBox", "res", "5"}, {"cmbBox", "screen", "1"}});
    });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldXfsz);
    // The limit and the signal handler are put back before this line because a failed ASSERT
    // leaves the test at once, and later tests would then run with files of at most 8 bytes.
    ASSERT_TRUE(e) << "saved past the limit";
    EXPECT_EQ(e->Number(), err::PathFileAccess);
    EXPECT_NE(e->Description().find(store.FilePath("kiv")), std::string::npos) << e->Description();
    // The new bytes went to a temporary file that never took the old one's name, so the old text
    // is still whole.
    EXPECT_EQ(ReadFile(), before);
    // The lock in this list was already left by the first save.
    EXPECT_EQ(FolderEntries(), kFileAndLock) << "no temporary file left behind";
}

TEST_F(SettingsTest, AnUnwritableFolderIsAPathFileAccessErrorNamingTheFile) {
    // Running as root defeats permissions; a regular file where the folder should be does not.
    std::ofstream(dir + "/blocker") << "x";
    // The store's path now runs through a regular file, dir/blocker/kiv/settings.ini, and no user,
    // root included, can make a folder below a file.
    SettingsStore blocked(dir + "/blocker");
    const std::optional<RuntimeError> e = test::Raised([&] { blocked.SaveSettings("kiv", {{"cmbBox", "res", "1"}}); });
    ASSERT_TRUE(e) << "saved under a regular file";
    EXPECT_EQ(e->Number(), err::PathFileAccess);
    EXPECT_NE(e->Description().find(blocked.FilePath("kiv")), std::string::npos) << e->Description();
    // Reading is more lenient than saving: the same unusable path gives the default and raises
    // nothing.
    EXPECT_EQ(blocked.Read("kiv").GetInt16("cmbBox", "res", 4), 4);
}

TEST_F(SettingsTest, NamesOrValuesThatWouldNotReadBackAreRefused) {
    UseDir();
    // Each entry would come back changed or not at all. "1\n[evil]", for one, would end its line
    // early and open a section of its own. The last two rows are one past the longest that fit: 50
    // bytes of section name, and "res=" with 194 digits, 198 bytes.
    const struct {
        const char* what;
        SettingsStore::Entry e;
    } cases[] = {
        {"a line break in a value", {"cmbBox", "res", "1\n[evil]"}},
        {"a bracket in a section", {"a]b", "res", "1"}},
        {"'=' in a key", {"cmbBox", "k=v", "1"}},
        {"an empty key", {"cmbBox", "", "1"}},
        {"a NUL in a value", {"cmbBox", "res", std::string("1\0", 2)}},
        {"blanks inih trims", {"cmbBox", "res", " 1"}},
        {"a comment in a value", {"cmbBox", "res", "1 ;x"}},
        {"a section longer than inih keeps", {std::string(50, 's'), "res", "1"}},
        {"a line longer than inih reads", {"cmbBox", "res", std::string(194, '1')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            store.SaveSettings("kiv", {c.e});
            // Reached only when the save raised nothing.
            ADD_FAILURE() << "stored";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), err::InvalidPropertyValue);
        }
    }
    // No row created the file, so an entry is refused before anything is written.
    EXPECT_FALSE(fs::exists(store.FilePath("kiv")));
    // The longest that fit read back as written.
    const SettingsStore::Entry longest{std::string(49, 's'), "res", std::string(193, '1')};
    // One byte less in each measure than the rows refused above: a section name of 49 bytes and a
    // line of 4 + 193 = 197.
    store.SaveSettings("kiv", {longest});
    EXPECT_EQ(store.Read("kiv").Get(longest.section, "res", "-"), longest.value);
}

// size bytes of settings: a [cmbBox] header, comment lines, and `last` as the final line.
std::string FileOfSize(size_t size, const std::string& last) {
    // The size has to leave room for this header, the last line and at least 3 bytes of filler.
    // With less, the unsigned subtraction below would wrap round to a huge count.
    std::string text = "[cmbBox]\n";
    // 2 + 97 + 1 = 100 bytes. The loop adds such lines while one more still leaves room for the
    // last line and a shortest filler of 3 bytes, "; " and a line break.
    const std::string comment = "; " + std::string(97, 'c') + "\n";
    while (text.size() + comment.size() + last.size() + 3 <= size) text += comment;
    // The filler comment takes up the remainder. For 1048576 bytes and "res=3\n", the header and
    // 10485 comments make 1048509, so it gets 1048576 - 1048509 - 6 - 3 = 58 letters, 61 bytes in
    // all, and the last 6 bytes complete the size.
    text += "; " + std::string(size - text.size() - last.size() - 3, 'c') + "\n" + last;
    return text;
}

TEST_F(SettingsTest, AFileOverTheCapReadsAsEmptyAndASaveKeepsItAside) {
    UseDir();
    // Ten megabytes of good lines.
    std::string big = "[cmbBox]\nres=3\n";
    // The shift binds tighter than the comparison, so the loop runs until the text has at least 10
    // * 1048576 bytes.
    for (int k = 0; big.size() < 10u << 20; ++k)
        big += "key" + std::to_string(k) + "=value of key " + std::to_string(k) + "\n";
    WriteFile(big);
    testing::internal::CaptureStderr();
    const SettingsStore::Values v = store.Read("kiv");
    const std::string said = testing::internal::GetCapturedStderr();
    // Nothing at all is taken from an oversized file, though its first lines are good settings;
    // the warning on stderr is what tells why.
    EXPECT_EQ(v.Count(), 0u);
    EXPECT_EQ(v.GetInt16("cmbBox", "res", -1), -1);
    EXPECT_NE(said.find(store.FilePath("kiv") + " is " + std::to_string(big.size()) + " bytes, over the limit"),
              std::string::npos)
        << said;

    testing::internal::CaptureStderr();
    store.SaveSettings("kiv", {{"cmbBox", "res", "2"}});
    EXPECT_NE(testing::internal::GetCapturedStderr().find("kept as " + store.FilePath("kiv") + ".too-large"),
              std::string::npos);
    // The new file starts from nothing: none of the old keys are carried over, and they remain
    // only in the file put aside.
    EXPECT_EQ(ReadFile(), "[cmbBox]\nres=2\n");
    std::ifstream kept(store.FilePath("kiv") + ".too-large", std::ios::binary);
    // The form with four iterators also compares lengths, so a copy cut short fails as well. The
    // empty braces stand for the end of the stream.
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(kept), {}, big.begin(), big.end())) << "kept byte for byte";

    // A second oversized file does not replace the first one kept.
    WriteFile(big + "more=1\n");
    testing::internal::CaptureStderr();
    store.SaveSettings("kiv", {{"cmbBox", "res", "4"}});
    testing::internal::GetCapturedStderr();
    // Sizes tell the two files apart: "more=1\n" makes the second one 7 bytes longer. The first
    // keeps its name and size, and the second gets the next free name.
    EXPECT_EQ(fs::file_size(store.FilePath("kiv") + ".too-large"), big.size());
    EXPECT_EQ(fs::file_size(store.FilePath("kiv") + ".too-large-2"), big.size() + 7);
    auto names = FolderEntries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.ini", "settings.ini.lock", "settings.ini.too-large",
                                               "settings.ini.too-large-2"}));
}

TEST_F(SettingsTest, TheCapIsOneMegabyte) {
    UseDir();
    const std::string atCap = FileOfSize(SettingsStore::kMaxFileBytes, "res=3\n");
    ASSERT_EQ(atCap.size(), SettingsStore::kMaxFileBytes);
    WriteFile(atCap);
    EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "res", -1), 3);
    store.SaveSettings("kiv", {{"cmbBox", "res", "4"}});
    // The last 6 bytes, "res=3\n", give way to 6 others, so the result is again exactly at the
    // cap. That is still allowed, and the file is not put aside.
    EXPECT_EQ(ReadFile(), atCap.substr(0, atCap.size() - 6) + "res=4\n") << "a save keeps every other line";
    EXPECT_EQ(FolderEntries(), kFileAndLock);

    // A single byte more is over: the cap itself is the largest size that is read.
    WriteFile(FileOfSize(SettingsStore::kMaxFileBytes + 1, "res=3\n"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "res", -1), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("over the limit of 1048576"), std::string::npos);
}

TEST_F(SettingsTest, ALinkedFileIsReplacedAtItsTargetAndTheLinkStays) {
    UseDir();
    const fs::path folder = fs::path(store.FilePath("kiv")).parent_path();
    const fs::path dotfiles = fs::path(dir) / "dotfiles";
    // A relative link counts from the folder that holds it, so "../dotfiles/kiv.ini" in dir/kiv
    // leads to dir/dotfiles/kiv.ini. In the second row settings.ini points to chain and chain to
    // real.ini, so a save has to follow more than one step.
    const struct {
        const char* what;
        fs::path link;    // what settings.ini points to
        fs::path target;  // the file behind it
        bool exists;
    } cases[] = {
        {"a relative link", "../dotfiles/kiv.ini", dotfiles / "kiv.ini", true},
        {"an absolute link to a link", dotfiles / "chain", dotfiles / "real.ini", true},
        {"a link to a file not there yet", dotfiles / "new.ini", dotfiles / "new.ini", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are cleared so that no link, target or leftover of one row reaches the
        // next.
        fs::remove_all(folder);
        fs::remove_all(dotfiles);
        fs::create_directories(folder);
        fs::create_directories(dotfiles);
        if (c.exists) std::ofstream(c.target) << "; mine\n[cmbBox]\nres=1\n";
        if (c.link.filename() == "chain") fs::create_symlink(c.target, c.link);
        fs::create_symlink(c.link, folder / "settings.ini");
        // Leftovers of interrupted saves, beside the link and beside the target.
        std::ofstream(folder / "settings.ini.tmp-Ab12Cd") << "x";
        // Temporary files are named after the file they replace, so beside the target the leftover
        // carries the target's name and not settings.ini.
        std::ofstream(fs::path(c.target).parent_path() / (c.target.filename().string() + ".tmp-Zz9Yy8")) << "x";

        store.SaveSettings("kiv", {{"cmbBox", "res", "2"}});
        EXPECT_TRUE(fs::is_symlink(folder / "settings.ini"));
        // The text of the link is compared, not where it leads: a relative link has to stay
        // relative.
        EXPECT_EQ(fs::read_symlink(folder / "settings.ini"), c.link);
        // The target is opened by its own path, so the check holds even if settings.ini had become
        // a plain file.
        std::ifstream in(c.target);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), c.exists ? "; mine\n[cmbBox]\nres=2\n" : "[cmbBox]\nres=2\n");
        EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "res", -1), 2);
        // Only the link remains here: the leftover beside it is gone, and no lock was put in this
        // folder.
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.ini"});
        for (const auto& e : fs::directory_iterator(dotfiles))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

TEST_F(SettingsTest, ALinkLoopIsAnErrorAndNothingIsWritten) {
    UseDir();
    const fs::path folder = fs::path(store.FilePath("kiv")).parent_path();
    fs::create_directories(folder);
    // Each of the two links names the other, so following them never reaches a file.
    fs::create_symlink("loop", folder / "settings.ini");
    fs::create_symlink("settings.ini", folder / "loop");
    testing::internal::CaptureStderr();
    // For a read the loop is a file that cannot be read: no values and a message on stderr, but no
    // error raised.
    EXPECT_EQ(store.Read("kiv").Count(), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
    try {
        store.SaveSettings("kiv", {{"cmbBox", "res", "2"}});
        ADD_FAILURE() << "saved through a loop";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), err::PathFileAccess);
        EXPECT_NE(e.Description().find("link"), std::string::npos) << e.Description();
    }
    // is_symlink looks at the entry itself and does not follow it, so it can answer even for a
    // loop.
    EXPECT_TRUE(fs::is_symlink(folder / "settings.ini"));
    EXPECT_TRUE(fs::is_symlink(folder / "loop"));
}

TEST_F(SettingsTest, AReplacementKeepsTheModeOfTheFileItReplaces) {
    UseDir();
    const std::string path = store.FilePath("kiv");
    // A file of mode 0444 can still be replaced, because a rename needs write permission on the
    // folder and not on the file. That mode has to come last: for an ordinary user the WriteFile
    // of a following round could not open the file.
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0444)}) {
        // The trace shows the mode in decimal: 0640 appears as 416.
        SCOPED_TRACE(int(mode));
        WriteFile("[cmbBox]\nres=1\n");
        fs::permissions(path, mode);
        store.SaveSettings("kiv", {{"cmbBox", "res", "2"}});
        EXPECT_EQ(fs::status(path).permissions(), mode);
        EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "res", -1), 2);
    }
    // A new file: 0644 under the umask.
    const mode_t old = ::umask(022);
    // The expected mode is 0644 without the bits of the mask: 027 leaves 0640, and 002 takes away
    // nothing because 0644 gives the group no write bit.
    for (const auto& [mask, mode] : {std::pair{022, 0644}, {077, 0600}, {002, 0644}, {027, 0640}}) {
        SCOPED_TRACE(mask);
        // Without the old file there is no mode to keep, so the save has to choose one for a new
        // file.
        fs::remove(path);
        ::umask(mode_t(mask));
        store.SaveSettings("kiv", {{"cmbBox", "res", "3"}});
        EXPECT_EQ(fs::status(path).permissions(), fs::perms(mode));
    }
    ::umask(old);
}

TEST_F(SettingsTest, ASaveRemovesTheLeftoversOfInterruptedSaves) {
    UseDir();
    WriteFile("[cmbBox]\nres=1\n");
    const fs::path folder = fs::path(store.FilePath("kiv")).parent_path();
    for (const char* name : {"settings.ini.tmp-AbC123", "settings.ini.tmp-zzzzzz", "settings.ini.tmp-000000"})
        std::ofstream(folder / name) << "[cmbBox]\nres=9\n";
    // Not ours, or not a file: left alone.
    const std::vector<std::string> others = {"settings.ini.tmp-12345", "settings.ini.tmp-abcdefg",
                                             "other.ini.tmp-abcdef", "settings.ini.tmp-a.b-c",
                                             "settings.ini.tmp-dir123"};
    // A leftover is told by its whole name: settings.ini.tmp- and then six letters or digits.
    // 12345 is one short, abcdefg one too many, and other.ini belongs to another file. The name
    // ending in dir123 does fit, but it is a folder.
    for (const auto& name : others) {
        if (name == "settings.ini.tmp-dir123")
            fs::create_directory(folder / name);
        else
            std::ofstream(folder / name) << "x";
    }
    store.SaveSettings("kiv", {{"cmbBox", "res", "2"}});
    auto names = FolderEntries();
    std::sort(names.begin(), names.end());
    auto expected = others;
    expected.push_back("settings.ini");
    expected.push_back("settings.ini.lock");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // The leftovers said res=9; none of that got into the file.
    EXPECT_EQ(ReadFile(), "[cmbBox]\nres=2\n");
}

TEST_F(SettingsTest, WhatIsNotARegularFileReadsAsEmptyAndIsNotReplaced) {
    UseDir();
    const std::string path = store.FilePath("kiv");
    for (const char* kind : {"folder", "fifo"}) {
        SCOPED_TRACE(kind);
        // Clearing the folder takes away the folder or FIFO of the round before, so that the path
        // is free for the next kind.
        fs::remove_all(fs::path(path).parent_path());
        fs::create_directories(fs::path(path).parent_path());
        if (std::string(kind) == "folder")
            fs::create_directory(path);
        else
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(store.Read("kiv").Count(), 0u);  // a FIFO with no writer must not hang the read
        EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
        EXPECT_THROW(store.SaveSettings("kiv", {{"cmbBox", "res", "2"}}), RuntimeError);
        // The type being unchanged shows that no regular file was renamed over it.
        EXPECT_EQ(fs::status(path).type(),
                  std::string(kind) == "folder" ? fs::file_type::directory : fs::file_type::fifo);
    }
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsNeverReplacedUnseen) {
    UseDir();
    WriteFile("; the player's own\n[cmbBox]\nres=1\n");
    const std::string path = store.FilePath("kiv");
    // Folders anyone may pass through and write to; the file itself unreadable.
    fs::permissions(dir, fs::perms(0755));
    // In a folder open to all a rename would succeed whatever the mode of the file. A save that
    // took the unreadable file for an empty one would therefore wipe out the player's lines, and
    // it has to stop at the failed read.
    fs::permissions(fs::path(path).parent_path(), fs::perms(0777));
    fs::permissions(path, fs::perms(0));
    // The number says where it went wrong: 1 the file was readable after all, 2 the read gave
    // values or the wrong message, 3 the save went through, 4 it failed with another error or
    // reason. 0 means all was as expected.
    const int result = test::WherePermissionsApply([&] {
        if (::access(path.c_str(), R_OK) == 0) return 1;  // the permission does not hold here
        testing::internal::CaptureStderr();
        const size_t count = store.Read("kiv").Count();
        const std::string said = testing::internal::GetCapturedStderr();
        if (count != 0 || said.find("cannot be read (Permission denied)") == std::string::npos) return 2;
        try {
            store.SaveSettings("kiv", {{"cmbBox", "res", "2"}});
            return 3;
        } catch (const RuntimeError& e) {
            if (e.Number() != err::PathFileAccess || e.Description().find("Permission denied") == std::string::npos)
                return 4;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
    // The test has to read the file itself now, so the permission is given back first.
    fs::permissions(path, fs::perms(0644));
    EXPECT_EQ(ReadFile(), "; the player's own\n[cmbBox]\nres=1\n");
    // No lock and no temporary file are expected either: the refused save leaves nothing beside
    // the file.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.ini"});
}

// A snapshot of a folder: every entry's name, inode and last change, for "nothing changed".
std::vector<std::string> Snapshot(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        // lstat describes the entry itself, so a link would be recorded as a link and not as what
        // it points to.
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // A file replaced by a rename gets another inode, and one written or given another mode in
        // place gets another change time, so either way the line differs even when the text ends
        // up the same.
        out.push_back(e.path().filename().string() + " " + std::to_string(st.st_ino) + " " +
                      std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SettingsTest, AFileThatSaysItAllAlreadyIsNotWrittenAndAFolderThatRefusesChangesNothing) {
    UseDir();
    // All five values are there already, along with a comment and without the blank lines a save
    // would put between new sections. The save has to compare values, not the text it would have
    // written itself.
    const std::string saved = "; mine\n[check]\ncheck1=1\n[cmbBox]\nadapters=0\nrenderer=1\nres=2\nscreen=1\n";
    WriteFile(saved);
    const fs::path folder = fs::path(store.FilePath("kiv")).parent_path();
    const std::vector<SettingsStore::Entry> same = {{"check", "check1", "1"},
                                                    {"cmbBox", "adapters", "0"},
                                                    {"cmbBox", "renderer", "1"},
                                                    {"cmbBox", "res", "2"},
                                                    {"cmbBox", "screen", "1"}};
    // The folder holds only settings.ini at this point, so a lock made by the save would show as
    // an extra entry.
    const auto before = Snapshot(folder);
    store.SaveSettings("kiv", same);
    EXPECT_EQ(Snapshot(folder), before) << "the file, its folder and no lock: all untouched";

    // A folder no one may write to: the same values still cost nothing, others fail with the reason.
    fs::permissions(dir, fs::perms(0755));
    fs::permissions(folder, fs::perms(0555));
    // The result is 1 if the folder was writable after all, 2 if the save with nothing to change
    // failed, 3 if the save with a new value went through, 4 if its error lacked the number, the
    // reason or the path, and 0 if all was as expected.
    const int result = test::WherePermissionsApply([&] {
        if (::access(folder.c_str(), W_OK) == 0) return 1;  // the permission does not hold here
        try {
            store.SaveSettings("kiv", same);
        } catch (const RuntimeError&) {
            return 2;
        }
        try {
            store.SaveSettings("kiv", {{"cmbBox", "res", "3"}});
            return 3;
        } catch (const RuntimeError& e) {
            if (e.Number() != err::PathFileAccess || e.Description().find("Permission denied") == std::string::npos ||
                e.Description().find(store.FilePath("kiv")) == std::string::npos)
                return 4;
        }
        return 0;
    });
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(result, 0);
    // The folder's own mode was changed twice in between, but the snapshot holds only its entries,
    // so that does not disturb the comparison.
    EXPECT_EQ(Snapshot(folder), before);
    EXPECT_EQ(ReadFile(), saved);
}

TEST_F(SettingsTest, ASaveThatWouldPassTheCapKeepsTheFileAsideAndWritesItsValuesAlone) {
    UseDir();
    // Comments up to 15 bytes under the cap: the five keys would take it past.
    std::string comments;
    while (comments.size() + 100 <= 1'048'561) comments += "; " + std::string(97, 'c') + "\n";
    // The loop stops at 10485 lines of 100 bytes, 1048500 in all. This line adds the other 61: 58
    // letters, "; " and the line break.
    comments += "; " + std::string(1'048'561 - comments.size() - 3, 'c') + "\n";
    ASSERT_EQ(comments.size(), 1'048'561u);
    WriteFile(comments);
    testing::internal::CaptureStderr();
    // The file is under the cap and can be read; it is the result that would be too large. The
    // first new section alone, a blank line, "[check]" and "check1=0" with their line breaks,
    // takes 1 + 8 + 9 = 18 bytes, and only 15 are left.
    store.SaveSettings("kiv", {{"check", "check1", "0"},
                               {"cmbBox", "adapters", "0"},
                               {"cmbBox", "renderer", "1"},
                               {"cmbBox", "res", "6"},
                               {"cmbBox", "screen", "1"}});
    testing::internal::GetCapturedStderr();
    const std::string written = ReadFile();
    EXPECT_EQ(written, "[check]\ncheck1=0\n\n[cmbBox]\nadapters=0\nrenderer=1\nres=6\nscreen=1\n");
    EXPECT_LE(written.size(), SettingsStore::kMaxFileBytes);
    // Had the save written past the cap, the next read would have taken the whole file for empty
    // and these choices would be lost.
    EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "res", -1), 6) << "the next start reads the choices back";
    std::ifstream kept(store.FilePath("kiv") + ".too-large", std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(kept), {}, comments.begin(), comments.end()))
        << "the comments are kept byte for byte";
}

TEST_F(SettingsTest, ADanglingLinkGetsAtMostItsOwnFileInAFolderThatIsThere) {
    UseDir();
    const fs::path folder = fs::path(store.FilePath("kiv")).parent_path();
    const fs::path elsewhere = fs::path(dir) / "elsewhere";
    // The third target counts from the folder of the link, so it means dir/nowhere/kiv.ini. That
    // folder is never made, and neither are a and b below elsewhere.
    const struct {
        const char* what;
        fs::path target;
        bool saves;
    } cases[] = {
        {"into a folder that is there", elsewhere / "kiv.ini", true},
        {"into a folder that is not", elsewhere / "a" / "b" / "kiv.ini", false},
        {"a relative one into a folder that is not", "../nowhere/kiv.ini", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the link and an empty elsewhere, so a folder found afterwards can
        // only come from that row's save.
        fs::remove_all(folder);
        fs::remove_all(elsewhere);
        fs::remove_all(fs::path(dir) / "nowhere");
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        fs::create_symlink(c.target, folder / "settings.ini");
        const std::optional<RuntimeError> e = test::Raised([&] {
            store.SaveSettings("kiv", {{"cmbBox", "res", "2"}});
        });
        // An empty optional means that no error was raised, so !e says that the save went through.
        EXPECT_EQ(!e, c.saves) << (e ? e->Description() : "");
        if (e) {
            EXPECT_EQ(e->Number(), err::PathFileAccess);
            EXPECT_NE(e->Description().find("No such file or directory"), std::string::npos) << e->Description();
            EXPECT_TRUE(fs::is_empty(elsewhere)) << "no folder made";
            EXPECT_FALSE(fs::exists(fs::path(dir) / "nowhere"));
        } else {
            EXPECT_EQ(store.Read("kiv").GetInt16("cmbBox", "res", -1), 2);
        }
        // Holds for both outcomes: a save that succeeds writes behind the link, and one that fails
        // leaves the link as it was.
        EXPECT_TRUE(fs::is_symlink(folder / "settings.ini"));
    }
}

TEST_F(SettingsTest, TwoSavesAtOnceTakeTurnsAndNeitherRemovesTheOthersFile) {
    UseDir();
    WriteFile("; mine\n[cmbBox]\nres=1\n");
    // A first copy of the program is in the middle of its save: it holds the lock and has
    // written its temporary file, as a slow disk's sync would hold it there.
    const std::string path = store.FilePath("kiv");
    // A flock belongs to the open file and not to the process. The store opens the same lock file
    // for itself, so this descriptor shuts it out just as another running program would.
    const int held = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Six letters and digits after .tmp- make this look exactly like a leftover, so a save that
    // did not wait for the lock would delete it.
    const std::string firstTemp = path + ".tmp-Fir5tS";
    std::ofstream(firstTemp) << "; mine\n[cmbBox]\nres=5\n";

    // A second copy saves meanwhile.
    std::optional<RuntimeError> secondFailed;
    // The flag is read while the thread runs, so it is atomic. secondFailed is a plain object and
    // may be looked at only after the join.
    std::atomic<bool> secondDone{false};
    std::thread other([&] {
        SettingsStore second(dir);
        // The error is caught inside the thread, because an exception that left the thread's
        // function would end the whole program.
        secondFailed = test::Raised([&] { second.SaveSettings("kiv", {{"cmbBox", "screen", "1"}}); });
        secondDone = true;
    });
    // It waits for the first; were it to run on, it would remove the first's file as a leftover.
    for (int i = 0; i < 50 && !secondDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop gave the second save up to 50 * 10 = 500 milliseconds to run on. These are EXPECTs
    // and not ASSERTs: leaving the test here would destroy a thread not yet joined, and that ends
    // the program.
    EXPECT_FALSE(secondDone) << "the second save did not wait for the lock";
    EXPECT_TRUE(fs::exists(firstTemp)) << "the first save's temporary file was removed under it";
    // The first save ends: its file replaces the old one, and the lock goes.
    fs::rename(firstTemp, path);
    ::close(held);
    // The rename came before the close for a reason: with the lock gone first, the second save
    // could have read the old file with res=1 and removed the temporary file before it was in
    // place.
    other.join();
    EXPECT_FALSE(secondFailed) << secondFailed->Description();
    // The second started from the first's file: both values stand, and the player's line.
    EXPECT_EQ(ReadFile(), "; mine\n[cmbBox]\nres=5\nscreen=1\n");
    EXPECT_EQ(FolderEntries(), kFileAndLock);
}

TEST_F(SettingsTest, ASaveHeldUpTooLongByAnotherGivesUpWithTheReason) {
    UseDir();
    WriteFile("[cmbBox]\nres=1\n");
    // Another copy stopped in the middle of its save holds the lock for good.
    const int held = ::open((store.FilePath("kiv") + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Nobody lets go of the lock while this call runs, so it can return only because the save
    // stops waiting after a time of its own.
    const std::optional<RuntimeError> e = test::Raised([&] { store.SaveSettings("kiv", {{"cmbBox", "res", "2"}}); });
    ::close(held);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number(), err::PathFileAccess);
    EXPECT_NE(e->Description().find("another copy of the program is saving"), std::string::npos) << e->Description();
    // The save gave up before it touched the file, so the old value stands.
    EXPECT_EQ(ReadFile(), "[cmbBox]\nres=1\n");
}

// The folder the settings go to, from the environment as it is given.
struct Environment {
    const char* xdg;   // null: unset
    const char* home;  // null: unset
};

TEST(SettingsLocation, FollowsXdgConfigHomeElseAUsableHomeElseTheAccountsHome) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // A copy, because setenv may change or release the text that getenv pointed to. After the loop
    // oldXdg serves only to tell whether the variable was set at all.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    test::TempDir home("home");
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    // getpwuid returns storage of its own that later calls may overwrite, so the path is copied
    // into a string at once.
    const std::string account = std::string(pw->pw_dir) + "/.config/kiv/settings.ini";
    const std::string inHome = home.Path() + "/.config/kiv/settings.ini";
    // The first row expects its folder even though the test never creates it, while a HOME that
    // does not exist is passed over. The two variables are thus held to different rules.
    const struct {
        Environment env;
        std::string expected;
    } cases[] = {
        {{"/tmp/xdg-here", home.Path().c_str()}, "/tmp/xdg-here/kiv/settings.ini"},
        {{nullptr, home.Path().c_str()}, inHome},
        {{"relative/dir", home.Path().c_str()}, inHome},  // not absolute: ignored
        // A HOME that would put the settings wherever the program was started, or nowhere: the
        // account's home folder, as with no HOME at all.
        {{nullptr, "relative/home"}, account},
        {{nullptr, "."}, account},
        {{nullptr, ""}, account},
        {{nullptr, "/nonexistent/home/of/nobody"}, account},
        {{nullptr, nullptr}, account},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.env.xdg ? c.env.xdg : "(unset)") + " " + (c.env.home ? c.env.home : "(unset)"));
        if (c.env.xdg)
            setenv("XDG_CONFIG_HOME", c.env.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        if (c.env.home)
            setenv("HOME", c.env.home, 1);
        else
            unsetenv("HOME");
        // The store is made anew in each row, after the variables are set, so it cannot hold on to
        // a folder found under an earlier row.
        EXPECT_EQ(SettingsStore().FilePath("kiv"), c.expected);
    }
    // A variable that was not set is removed again and not left empty, so later tests find the
    // environment as it was. The loop uses only EXPECT, so a failed row still gets here.
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
}  // namespace kiv
