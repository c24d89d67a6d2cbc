// The toolkit's own tests: the real toolkit on the dummy driver per test, and a window that records its events.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit.h"
#include "tests/support/dummy_driver_toolkit.h"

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

// Each override just adds to `got`, so a test drives the toolkit first and compares what arrived
// afterwards.
class RecordingWindow : public Window {
public:
    RecordingWindow(Toolkit& tk, WindowDesign d) : Window(tk, std::move(d)) {}
    Recorded got;
    // May stay empty. It runs after the load is counted, so on the first load it sees `got.loads`
    // at 1.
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

// At 96 dpi a pixel is 15 twips, so the client area is 463 x 300 pixels (6945 / 15 and 4500 / 15).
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

class ToolkitTest : public ::testing::Test, public test::DummyDriverToolkit {
protected:
    void TearDown() override {
        // Each window was built on a reference to `*tk`, so it has to be destroyed while the
        // toolkit still exists.
        windows_.clear();
        tk.reset();
    }
    // Windows made here go before the toolkit does.
    template <class W = RecordingWindow, class... Args>
    W& Make(Args&&... args) {
        // The returned reference survives later calls: a growing vector moves its pointers, not
        // the windows they own. It ends when TearDown clears the list.
        auto w = std::make_unique<W>(*tk, std::forward<Args>(args)...);
        W& ref = *w;
        windows_.push_back(std::move(w));
        return ref;
    }

private:
    std::vector<std::unique_ptr<Window>> windows_;
};

}  // namespace kiv::test
