// A headless toolkit for tests: a manual clock, scripted random numbers, its own settings
// folder, messages collected instead of shown; and a window that records its events.
#pragma once

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/random.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_random.h"

namespace kiv::test {

struct Recorded {
    int loads = 0, unloads = 0, clicks = 0;
    std::vector<std::pair<int16_t, int16_t>> keys;  // code, shift
    struct Move {
        int16_t button, shift;
        float x, y;
    };
    std::vector<Move> moves;
};

class RecordingWindow : public Window {
public:
    RecordingWindow(Toolkit& tk, WindowDesign d) : Window(tk, std::move(d)) {}
    Recorded got;
    std::function<void()> onLoad;

protected:
    void OnLoad() override {
        ++got.loads;
        if (onLoad) onLoad();
    }
    void OnUnload() override { ++got.unloads; }
    void OnKeyDown(int16_t code, int16_t shift) override { got.keys.emplace_back(code, shift); }
    void OnClick() override { ++got.clicks; }
    void OnMouseMove(int16_t button, int16_t shift, float x, float y) override {
        got.moves.push_back({button, shift, x, y});
    }
};

inline WindowDesign GameDesign() {
    WindowDesign d;
    d.caption = "Game";
    d.clientWidthTwips = 6945;
    d.clientHeightTwips = 4500;
    d.drawsControls = false;
    d.crosshairCursor = true;
    d.backColor = 0;
    return d;
}

inline WindowDesign DialogDesign(const std::string& caption = "Dialog") {
    WindowDesign d;
    d.caption = caption;
    d.clientWidthTwips = 6030;
    d.clientHeightTwips = 3465;
    d.border = BorderStyle::FixedDialog;
    return d;
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::make_unique<test::TempDir>("toolkit");
        settings_ = std::make_unique<SettingsStore>(dir_->Path());
        Toolkit::Options o;
        o.clock = &clock;
        o.random = &random;
        o.settings = settings_.get();
        o.showMessageBoxes = false;
        o.messageSink = [this](const std::string& text) { messages.push_back(text); };
        tk = std::make_unique<Toolkit>(std::move(o));
    }
    void TearDown() override {
        windows_.clear();
        tk.reset();
        dir_.reset();
    }
    // Windows made here go before the toolkit does.
    template <class W = RecordingWindow, class... Args>
    W& Make(Args&&... args) {
        auto w = std::make_unique<W>(*tk, std::forward<Args>(args)...);
        W& ref = *w;
        windows_.push_back(std::move(w));
        return ref;
    }

    ManualClock clock{1'000'000};
    ScriptedRandom random;
    std::vector<std::string> messages;
    std::unique_ptr<Toolkit> tk;

private:
    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<SettingsStore> settings_;
    std::vector<std::unique_ptr<Window>> windows_;
};

}  // namespace kiv::test
