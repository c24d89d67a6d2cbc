// The pointer of a window a device draws, through the toolkit's real event pump: the game window's
// mouse handler gets it in the playfield's pixels, whatever size the player gave the window.
#include <SDL.h>

#include <memory>

#include "platform/graphics.h"
#include "platform/sdl/graphics.h"
#include "tests/support/manual_clock.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/support/toolkit_input.h"

namespace kiv::test {
namespace {

class PointerTest : public ToolkitTest {
protected:
    void TearDown() override {
        device_.reset();
        d3d_.reset();
        dx_.reset();
        ToolkitTest::TearDown();
    }

    // A windowed reference device with an 800x600 back buffer on the window, as the game makes it.
    void OpenDevice(Window& w) {
        dx_ = gfx::CreateSdlGraphics(clock_);
        d3d_ = dx_->Direct3DCreate();
        gfx::PresentParameters params;
        params.Windowed = 1;
        params.BackBufferWidth = 800;
        params.BackBufferHeight = 600;
        params.BackBufferFormat = gfx::D3DFMT_X8R8G8B8;
        params.SwapEffect = gfx::D3DSWAPEFFECT_COPY_VSYNC;
        ASSERT_EQ(d3d_->CreateDevice(0, gfx::D3DDEVTYPE_REF, w.Handle(), 0x20, params, device_), gfx::D3D_OK);
    }

    // The position the window's mouse handler gets for a move to client (x, y).
    Recorded::Move MoveTo(RecordingWindow& w, int x, int y) {
        w.got.moves.clear();
        InjectMouseMove(*tk, w, x, y);
        tk->DoEvents();
        EXPECT_EQ(w.got.moves.size(), 1u);
        return w.got.moves.empty() ? Recorded::Move{} : w.got.moves.back();
    }

    void Resize(Window& w, int width, int height) {
        auto* s = static_cast<SDL_Window*>(w.Handle());
        SDL_SetWindowSize(s, width, height);
        int gotW = 0, gotH = 0;
        SDL_GetWindowSize(s, &gotW, &gotH);
        ASSERT_EQ(gotW, width);
        ASSERT_EQ(gotH, height);
    }

    std::unique_ptr<gfx::Device> device_;

private:
    ManualClock clock_{1'000'000};
    std::unique_ptr<gfx::DirectX> dx_;
    std::unique_ptr<gfx::Direct3D> d3d_;
};

TEST_F(PointerTest, ClientPositionIsScaledIntoThePlayfieldAndRoundedByTheProgramsRule) {
    struct Case {
        int clientW, clientH;
        int x, y;
        float wantX, wantY;
    };
    const Case cases[] = {
        // The window at the mode's size: 1:1.
        {800, 600, 0, 0, 0, 0},
        {800, 600, 799, 599, 799, 599},
        {800, 600, 317, 41, 317, 41},
        // Half size: the client's right edge is the field's right.
        {400, 300, 399, 299, 798, 598},
        {400, 300, 368, 150, 736, 300},
        {400, 300, -3, -1, -6, -2},  // outside the window while a button is held
        // 500x400: 1.6 and 1.5 times; 4.5 goes to the even neighbour.
        {500, 400, 200, 200, 320, 300},
        {500, 400, 3, 3, 5, 4},
        // Twice the size: halves to even (1.5 to 2, 2.5 to 2, 799.5 to 800).
        {1600, 1200, 3, 5, 2, 2},
        {1600, 1200, 1599, 1199, 800, 600},
    };
    auto& w = Make(GameDesign());
    OpenDevice(w);
    w.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientW << "x" << c.clientH << " at " << c.x << "," << c.y);
        Resize(w, c.clientW, c.clientH);
        const Recorded::Move got = MoveTo(w, c.x, c.y);
        EXPECT_FLOAT_EQ(got.x, c.wantX);
        EXPECT_FLOAT_EQ(got.y, c.wantY);
    }
}

TEST_F(PointerTest, WithoutADeviceTheClientPositionIsPassedAsItIs) {
    auto& drawn = Make(GameDesign());
    auto& plain = Make(GameDesign());
    OpenDevice(drawn);
    drawn.Show();
    plain.Show();
    Resize(drawn, 400, 300);
    Resize(plain, 400, 300);
    EXPECT_FLOAT_EQ(MoveTo(drawn, 100, 100).x, 200);
    // Another window of the same size is not scaled by the device it has none of.
    EXPECT_FLOAT_EQ(MoveTo(plain, 100, 100).x, 100);
    // Once the device goes, its window's pointer is client pixels again.
    device_.reset();
    const Recorded::Move after = MoveTo(drawn, 100, 90);
    EXPECT_FLOAT_EQ(after.x, 100);
    EXPECT_FLOAT_EQ(after.y, 90);
}

}  // namespace
}  // namespace kiv::test
