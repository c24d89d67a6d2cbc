// The control font holds the glyphs its window's texts need, whatever their script: the set of
// characters, the atlas built from it, and the message box measured with it.
#include "platform/sdl/glyphs.h"

#include <imgui.h>

#include <string>
#include <vector>

#include "platform/sdl/message_box.h"
#include "platform/sdl/toolkit_impl.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/support/toolkit_input.h"

namespace kiv::test {
namespace {

// The code points of a UTF-8 text (two- and three-byte sequences: all that these tests use).
std::vector<unsigned int> CodePoints(const std::string& s) {
    std::vector<unsigned int> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            i += 1;
        } else if (b < 0xE0) {
            out.push_back(((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu));
            i += 2;
        } else {
            out.push_back(((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                          (static_cast<unsigned char>(s[i + 2]) & 0x3Fu));
            i += 3;
        }
    }
    return out;
}

const std::string kPolish = "Zażółć gęślą jaźń", kTurkish = "İstanbul ğüşıöç Ş", kGreek = "Ελληνικά φάκελος",
                  kCyrillic = "Кириллица Папка";

TEST(GlyphSet, HoldsBasicLatinAndAddsEveryOtherCharacterOfTheTextsOnce) {
    const struct {
        std::string text;
        bool adds;
    } cases[] = {
        {"Error 53: File not found: /home/player/Bitmaps/Ball.bmp", false},
        {"Café über naïve déjà ÿ ©", true},  // the Latin-1 Supplement
        {"déjà ©", false},
        {kPolish, true},
        {kTurkish, true},
        {kGreek, true},
        {kCyrillic, true},
        {kPolish + kCyrillic, false},      // nothing new any more
        {std::string("ok\0Ж", 5), false},  // the text ends at a zero byte, as a padded item does
        {"\xFF\xFE\xC3", true},            // broken UTF-8 is the replacement character, and stops nothing
    };
    GlyphSet set;
    for (const auto& c : cases) EXPECT_EQ(set.Add(c.text), c.adds) << c.text;
    for (const std::string& t : {kPolish, kTurkish, kGreek, kCyrillic})
        for (unsigned int cp : CodePoints(t)) EXPECT_TRUE(set.Contains(cp)) << t << " U+" << std::hex << cp;
    EXPECT_FALSE(set.Contains(0x416)) << "Ж only came after a zero byte";
    EXPECT_TRUE(set.Contains(0xFFFD));
    EXPECT_FALSE(set.Contains(0x4E00));
    // The ranges cover exactly the set: every character of the texts, and Basic Latin whole.
    std::vector<std::pair<unsigned, unsigned>> ranges;
    for (const ImWchar* r = set.Ranges(); r[0] != 0; r += 2) ranges.emplace_back(r[0], r[1]);
    auto inRanges = [&](unsigned int cp) {
        for (auto [lo, hi] : ranges)
            if (cp >= lo && cp <= hi) return true;
        return false;
    };
    for (unsigned int cp = 0x20; cp <= 0x7E; ++cp) EXPECT_TRUE(inRanges(cp)) << cp;
    for (unsigned int cp = 0x7F; cp <= 0xFFFF; ++cp) EXPECT_EQ(inRanges(cp), set.Contains(cp)) << cp;
    EXPECT_TRUE(set.Contains(0xE9)) << "é came with a text";
    EXPECT_FALSE(set.Contains(0xE8)) << "è came with none";
}

// The glyphs the window's atlas holds for the characters of `text`, not the fallback '?'.
::testing::AssertionResult AtlasHolds(Window& w, const std::string& text) {
    Window::Impl& wi = w.GetImpl();
    if (!wi.imgui) return ::testing::AssertionFailure() << "no ImGui context";
    const ImGuiScope scope(wi.imgui);
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    std::string missing;
    for (unsigned int cp : CodePoints(text))
        if (cp != ' ' && !font->FindGlyphNoFallback(static_cast<ImWchar>(cp))) missing += " U+" + std::to_string(cp);
    if (missing.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no glyph for" << missing << " of " << text;
}

ImTextureID FontTexture(Window& w) {
    const ImGuiScope scope(w.GetImpl().imgui);
    return ImGui::GetIO().Fonts->TexID;
}

class LabelWindow : public RecordingWindow {
public:
    explicit LabelWindow(Toolkit& tk) : RecordingWindow(tk, DialogDesign("Labels")) {
        AddControl(text);
        AddControl(list);
        AddControl(ok);
    }
    Label text{"Text", {120, 120, 5775, 495}, "Plain text"};
    ComboBox list{"List", {120, 900, 2895, 315}};
    Button ok{"OK", {4680, 2880, 1215, 375}, "Ok"};
};

TEST_F(ToolkitTest, TheFontGainsTheGlyphsOfEachNewTextAndIsRebuiltOnlyThen) {
    auto& w = Make<LabelWindow>();
    w.list.AddItem("Folder " + kGreek);
    w.Show();
    tk->DoEvents();
    EXPECT_TRUE(AtlasHolds(w, kGreek)) << "a list item's text, before the list was ever opened";
    ImTextureID first = FontTexture(w);
    for (int i = 0; i < 3; ++i) tk->DoEvents();
    EXPECT_EQ(FontTexture(w), first) << "frames with nothing new keep the atlas";
    w.text.SetCaption("Error 53: File not found: /home/gracz/" + kPolish + "/" + kCyrillic + "/Ball.bmp");
    w.ok.SetVisible(false);
    tk->DoEvents();
    EXPECT_TRUE(AtlasHolds(w, kPolish));
    EXPECT_TRUE(AtlasHolds(w, kCyrillic));
    EXPECT_TRUE(AtlasHolds(w, kGreek)) << "what was there stays";
    w.text.SetCaption(kTurkish);
    tk->DoEvents();
    EXPECT_TRUE(AtlasHolds(w, kTurkish));
}

// The box is sized by its text measured in the glyphs it shows: a Cyrillic path is not as wide
// as the same number of '?'.
TEST_F(ToolkitTest, MessageBoxMeasuresAndDrawsItsTextWithTheGlyphsOfItsScript) {
    const std::string path = "/home/" + kCyrillic + "/" + kGreek;
    std::string questions = "/home/";
    for (size_t i = 0; i < CodePoints(kCyrillic).size(); ++i) questions += kCyrillic[0] == ' ' ? " " : "?";
    questions += "/";
    for (size_t i = 0; i < CodePoints(kGreek).size(); ++i) questions += "?";
    std::vector<int32_t> widths;
    for (const std::string& shown : {path, questions}) {
        bool held = false, acted = false;
        {
            test::ActEachPass player(*tk, [&] {
                // Once per box: under load another pass can come before the Return is taken.
                if (acted) return;
                acted = true;
                Window* box = tk->GetImpl().windows.back();
                ASSERT_EQ(box->Caption(), "kiv");
                held = AtlasHolds(*box, shown);
                widths.push_back(box->ClientWidth());
                test::InjectKeyDown(*tk, *box, key::Return);
            });
            ShowMessageBox(*tk, "kiv", "Cannot open " + shown);
        }
        EXPECT_TRUE(held) << shown;
    }
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_NE(widths[0], widths[1]) << "measured with the fallback glyph";
}

}  // namespace
}  // namespace kiv::test
