// The settings store: values round trip, bad or missing values give the default, and a
// write replaces the file whole or not at all.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/error.h"
#include "platform/settings_internal.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override { settings_internal::SetBeforeReplaceHook(nullptr); }
    void WriteFile(const std::string& text) {
        fs::create_directories(fs::path(store.FilePath("kiv")).parent_path());
        std::ofstream(store.FilePath("kiv")) << text;
    }
    std::string ReadFile() const {
        std::ifstream in(store.FilePath("kiv"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(store.FilePath("kiv")).parent_path()))
            names.push_back(e.path().filename().string());
        return names;
    }

    test::TempDir tmp{"settings"};
    const std::string dir = tmp.Path();
    SettingsStore store{""};
    void UseDir() { store = SettingsStore(dir); }
};

TEST_F(SettingsTest, ValuesRoundTripAndAFolderIsMadeWhenMissing) {
    UseDir();
    EXPECT_EQ(store.FilePath("kiv"), dir + "/kiv/settings.ini");
    EXPECT_FALSE(fs::exists(dir + "/kiv"));
    store.SaveSetting("kiv", "cmbBox", "res", "7");
    store.SaveSetting("kiv", "check", "check1", "1");
    store.SaveSetting("kiv", "cmbBox", "res", "-12");  // replaces
    EXPECT_EQ(store.GetSetting("kiv", "cmbBox", "res", "x"), "-12");
    EXPECT_EQ(store.GetSettingInt16("kiv", "cmbBox", "res", 0), -12);
    EXPECT_EQ(store.GetSettingInt16("kiv", "check", "check1", 0), 1);
    EXPECT_EQ(ReadFile(), "[cmbBox]\nres=-12\n\n[check]\ncheck1=1\n");
    // Another application has its own file.
    EXPECT_EQ(store.GetSetting("other", "cmbBox", "res", "none"), "none");
}

TEST_F(SettingsTest, MissingFileSectionOrKeyGivesTheDefault) {
    UseDir();
    EXPECT_EQ(store.GetSetting("kiv", "cmbBox", "res", "dflt"), "dflt");
    EXPECT_EQ(store.GetSettingInt16("kiv", "cmbBox", "res", 5), 5);
    WriteFile("[cmbBox]\nres=3\n");
    EXPECT_EQ(store.GetSettingInt16("kiv", "cmbBox", "screen", 4), 4);
    EXPECT_EQ(store.GetSettingInt16("kiv", "check", "res", 6), 6);
    EXPECT_EQ(store.GetSettingInt16("kiv", "cmbBox", "res", 6), 3);
}

TEST_F(SettingsTest, OnlyDecimalSixteenBitIntegersReadAsNumbers) {
    UseDir();
    const struct {
        const char* text;
        int16_t expected;
    } cases[] = {
        {"0", 0},       {"32767", 32767}, {"-32768", -32768}, {"+5", 5},     {"  9  ", 9},  // blanks are trimmed
        {"32768", -1},  {"-32769", -1},   {"99999999999", -1}, {"", -1},     {"abc", -1},
        {"12x", -1},    {"1.5", -1},      {"0x10", -1},       {"- 3", -1},   {"1e3", -1},
    };
    for (const auto& c : cases) {
        WriteFile(std::string("[cmbBox]\nres=") + c.text + "\n");
        EXPECT_EQ(store.GetSettingInt16("kiv", "cmbBox", "res", -1), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(SettingsTest, AFileThatCannotBeParsedReadsAsEmpty) {
    UseDir();
    WriteFile("[cmbBox]\nres=3\nthis line is no setting\n");
    EXPECT_EQ(store.GetSettingInt16("kiv", "cmbBox", "res", 0), 0);
    WriteFile(std::string("\x00\x01\x02", 3));
    EXPECT_EQ(store.GetSetting("kiv", "cmbBox", "res", "d"), "d");
}

TEST_F(SettingsTest, SavingKeepsEveryOtherValue) {
    UseDir();
    WriteFile("; written by hand\n[cmbBox]\nadapters=1\nres=2\n[extra]\nkey=some text\n");
    store.SaveSetting("kiv", "cmbBox", "res", "9");
    store.SaveSetting("kiv", "check", "check1", "0");
    EXPECT_EQ(store.GetSetting("kiv", "cmbBox", "adapters", ""), "1");
    EXPECT_EQ(store.GetSetting("kiv", "cmbBox", "res", ""), "9");
    EXPECT_EQ(store.GetSetting("kiv", "extra", "key", ""), "some text");
    EXPECT_EQ(store.GetSetting("kiv", "check", "check1", ""), "0");
}

TEST_F(SettingsTest, SaveSettingsReplacesTheFileOnceWithAllValues) {
    UseDir();
    int replacements = 0;
    settings_internal::SetBeforeReplaceHook([&](const std::string& temp) {
        ++replacements;
        EXPECT_EQ(fs::path(temp).parent_path(), fs::path(store.FilePath("kiv")).parent_path())
            << "same folder, so the rename is atomic";
    });
    store.SaveSettings("kiv", {{"check", "check1", "1"},
                               {"cmbBox", "adapters", "0"},
                               {"cmbBox", "renderer", "1"},
                               {"cmbBox", "res", "2"},
                               {"cmbBox", "screen", "1"}});
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(ReadFile(), "[check]\ncheck1=1\n\n[cmbBox]\nadapters=0\nrenderer=1\nres=2\nscreen=1\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsTest, AnInterruptedWriteLeavesTheOldFileIntact) {
    UseDir();
    store.SaveSettings("kiv", {{"cmbBox", "res", "1"}, {"cmbBox", "screen", "0"}});
    const std::string before = ReadFile();
    settings_internal::SetBeforeReplaceHook([](const std::string&) {
        throw RuntimeError(err::PathFileAccess, "Path/File access error: interrupted");
    });
    EXPECT_THROW(store.SaveSettings("kiv", {{"cmbBox", "res", "5"}, {"cmbBox", "screen", "1"}}), RuntimeError);
    EXPECT_EQ(ReadFile(), before);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.ini"}) << "no temporary file left behind";
}

TEST_F(SettingsTest, AnUnwritableFolderIsAPathFileAccessErrorNamingTheFile) {
    // Running as root defeats permissions; a regular file where the folder should be does not.
    std::ofstream(dir + "/blocker") << "x";
    SettingsStore blocked(dir + "/blocker");
    try {
        blocked.SaveSetting("kiv", "cmbBox", "res", "1");
        FAIL() << "saved under a regular file";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), err::PathFileAccess);
        EXPECT_NE(e.Description().find(blocked.FilePath("kiv")), std::string::npos) << e.Description();
    }
    EXPECT_EQ(blocked.GetSettingInt16("kiv", "cmbBox", "res", 4), 4);
}

TEST_F(SettingsTest, LineBreaksInNamesOrValuesAreRefused) {
    UseDir();
    EXPECT_THROW(store.SaveSetting("kiv", "cmbBox", "res", "1\n[evil]"), RuntimeError);
    EXPECT_THROW(store.SaveSetting("kiv", "a]b", "res", "1"), RuntimeError);
    EXPECT_THROW(store.SaveSetting("kiv", "cmbBox", "k=v", "1"), RuntimeError);
    EXPECT_FALSE(fs::exists(store.FilePath("kiv")));
}

TEST(SettingsLocation, FollowsXdgConfigHomeElseHome) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(SettingsStore().FilePath("kiv"), "/tmp/xdg-here/kiv/settings.ini");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SettingsStore().FilePath("kiv"), "/home/player/.config/kiv/settings.ini");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(SettingsStore().FilePath("kiv"), "/home/player/.config/kiv/settings.ini");
    // No HOME at all: the account's home folder, never the current folder.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(SettingsStore().FilePath("kiv"), std::string(pw->pw_dir) + "/.config/kiv/settings.ini");
    if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
}  // namespace kiv
