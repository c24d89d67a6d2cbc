// Adapters, modes, device types and device creation of the SDL graphics library under the
// dummy driver (one display, one 1024x768 mode, no accelerated renderer).
#include <cstring>

#include "tests/support/graphics_fixture.h"
#include "tests/support/manual_clock.h"

namespace kiv::gfx::testing {
namespace {

using EnumTest = GraphicsTest;

TEST_F(EnumTest, OneAdapterNamedByItsDisplayPaddedWithZeroBytes) {
    ASSERT_EQ(d3d->GetAdapterCount(), 1u);
    AdapterIdentifier id;
    // Filled with junk first, so the zero bytes checked below must have been written by the call.
    // A plain string copy would end the name properly but leave x after the terminator.
    std::memset(id.Description, 'x', sizeof id.Description);
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, id), D3D_OK);
    const std::string name = SDL_GetDisplayName(0);
    EXPECT_EQ(std::string(id.Description), name);
    // Starting at name.size() takes in the terminator itself and then each byte up to the end of
    // the array.
    for (size_t i = name.size(); i < sizeof id.Description; ++i) ASSERT_EQ(id.Description[i], '\0') << i;
    EXPECT_EQ(d3d->GetAdapterIdentifier(1, 0, id), D3DERR_INVALIDCALL);
}

TEST_F(EnumTest, ModesAscendAndIncludeTheDesktop) {
    const uint32_t count = d3d->GetAdapterModeCount(0);
    ASSERT_GE(count, 1u);
    DisplayMode desktop;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, desktop), D3D_OK);
    EXPECT_EQ(desktop.Width, 1024u);
    EXPECT_EQ(desktop.Height, 768u);
    EXPECT_EQ(desktop.Format, D3DFMT_X8R8G8B8);
    bool seenDesktop = false;
    DisplayMode previous;
    for (uint32_t i = 0; i < count; ++i) {
        DisplayMode m;
        ASSERT_EQ(d3d->EnumAdapterModes(0, i, m), D3D_OK);
        EXPECT_GT(m.Width, 0u);
        EXPECT_GT(m.Height, 0u);
        if (i > 0) {
            // Equal sizes are allowed, since modes may differ only in format or refresh rate. The
            // pair compares width first and height second, so 1024x600 may come before 1024x768
            // but not after it.
            EXPECT_LE(std::make_pair(previous.Width, previous.Height), std::make_pair(m.Width, m.Height));
        }
        // The format has to match as well: a mode of the desktop's size in another format does not
        // count as the desktop mode.
        seenDesktop |= m.Width == desktop.Width && m.Height == desktop.Height && m.Format == desktop.Format;
        previous = m;
    }
    EXPECT_TRUE(seenDesktop);
    DisplayMode m;
    // Indices run from 0 to count - 1, so count itself is the first one refused.
    EXPECT_EQ(d3d->EnumAdapterModes(0, count, m), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->EnumAdapterModes(3, 0, m), D3DERR_INVALIDCALL);
    // This call returns a plain count with no room for an error code, so an unknown adapter simply
    // has 0 modes.
    EXPECT_EQ(d3d->GetAdapterModeCount(3), 0u);
}

TEST_F(EnumTest, OnlyTheReferenceTypeExistsWhereNoAcceleratedRendererCanBeMade) {
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL), D3DERR_NOTAVAILABLE);  // the remembered answer
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF), D3D_OK);
    // The adapter index is judged before the device type: HAL on adapter 0 is merely not
    // available, while on adapter 1 the call itself is invalid.
    EXPECT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_REF), D3DERR_INVALIDCALL);

    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 0), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_R5G6B5, D3DFMT_R5G6B5, 0), D3D_OK);
    // The same pair of formats passed for the reference type above, so this refusal comes from the
    // device type and not from the formats.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 0), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN, 0), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, 99, 99, 0), D3DERR_NOTAVAILABLE);

    MakeWindow(320, 240);
    PresentParameters params;
    params.Windowed = 1;
    // A refused creation must leave the device pointer null and the window usable, because the
    // next creation takes the same window and the same parameters.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0x20, params, device), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, 0x20, params, device), D3D_OK);
}

TEST_F(EnumTest, WindowedBackBufferIsTheClientArea) {
    MakeWindow(463, 300);
    PresentParameters params;
    params.Windowed = 1;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, 0x20, params, device), D3D_OK);
    // No size was set in the parameters. CreateDevice takes it from the client area and writes it
    // back, so the caller learns the real back buffer size from the structure it passed in.
    EXPECT_EQ(params.BackBufferWidth, 463u);
    EXPECT_EQ(params.BackBufferHeight, 300u);
    Frame f = Read();
    EXPECT_EQ(f.width, 463u);
    EXPECT_EQ(f.height, 300u);
    // The first device gives up the window before a second one is created on it.
    device.reset();

    // A given size becomes the client size.
    params = PresentParameters{};
    // The first creation wrote 463x300 into the parameters, so this case starts again from the
    // defaults and sets only what it needs.
    params.Windowed = 1;
    params.BackBufferWidth = 640;
    params.BackBufferHeight = 480;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, 0x20, params, device), D3D_OK);
    // The window was made at 463x300, so finding 640x480 here shows that creating the device
    // resized it.
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    f = Read();
    EXPECT_EQ(f.width, 640u);
    EXPECT_EQ(f.height, 480u);
}

TEST_F(EnumTest, CreationNeedsAWindowAndAnAdapter) {
    PresentParameters params;
    params.Windowed = 1;
    // Neither the focus window nor hDeviceWindow is set at this point, so there is nothing to draw
    // into.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, 0x20, params, device), D3DERR_INVALIDCALL);
    MakeWindow(64, 64);
    EXPECT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_REF, window, 0x20, params, device), D3DERR_INVALIDCALL);
    // A type the library does not know is an invalid call, unlike HAL, which is known but not
    // available here.
    EXPECT_EQ(d3d->CreateDevice(0, 7, window, 0x20, params, device), D3DERR_INVALIDCALL);
    // The device window of the parameters wins over the focus window.
    params.hDeviceWindow = window;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, 0x20, params, device), D3D_OK);
}

TEST_F(EnumTest, FullScreenNeedsAModeTheDisplayHas) {
    MakeWindow(463, 300);
    PresentParameters params;
    params.Windowed = 0;
    params.BackBufferWidth = 800;  // the dummy display has only 1024x768
    params.BackBufferHeight = 600;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_FLIP;
    params.hDeviceWindow = window;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, 0x20, params, device), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    // The mode is refused without the window having been left in full screen.
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);

    params.BackBufferWidth = 1024;
    params.BackBufferHeight = 768;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, 0x20, params, device), D3D_OK);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    // With this hint at 1, SDL minimises a full-screen window when it loses the focus.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS), "1");
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetWindowDisplayMode(window, &mode), 0);
    EXPECT_EQ(mode.w, 1024);
    EXPECT_EQ(mode.h, 768);
    device.reset();  // giving up the device leaves the exclusive mode
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
}

// Without a fixture: the library brings up SDL's video itself and leaves it as it found it.
TEST(EnumStandaloneTest, WorksWithoutVideoInitialisedAndShutsItDownAgain) {
    // The test means something only if video is down at the start; otherwise the final check could
    // not tell who should have shut it down.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    {
        ManualClock clock;
        auto dx = CreateSdlGraphics(clock);
        auto d3d = dx->Direct3DCreate();
        EXPECT_EQ(d3d->GetAdapterCount(), 1u);
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        dx.reset();  // the root goes first, as enumeration releases it
        // The answer still comes after the root is gone, so the object from Direct3DCreate must
        // keep SDL's video running by itself.
        EXPECT_EQ(d3d->GetAdapterModeCount(0), 1u);
    }
    // The inner scope has ended, so d3d, the last user of video, has been destroyed by now.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(EnumStandaloneTest, OffscreenDriversEmptyModeBecomesTheDesktopMode) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // SDL reads this hint when video starts, so it must be set before the library is created.
    // Override priority makes it win over a driver named in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    {
        ManualClock clock;
        // The root is a temporary that dies at the end of this statement, leaving d3d as the only
        // owner for the rest of the scope.
        auto d3d = CreateSdlGraphics(clock)->Direct3DCreate();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
        ASSERT_EQ(d3d->GetAdapterModeCount(0), 1u);
        DisplayMode mode, desktop;
        ASSERT_EQ(d3d->EnumAdapterModes(0, 0, mode), D3D_OK);
        ASSERT_EQ(d3d->GetAdapterDisplayMode(0, desktop), D3D_OK);
        EXPECT_GT(mode.Width, 0u);
        EXPECT_EQ(mode.Width, desktop.Width);
        EXPECT_EQ(mode.Height, desktop.Height);
        EXPECT_EQ(mode.Format, desktop.Format);
        EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, mode.Format, mode.Format, 0), D3D_OK);
    }
    // Later tests in the same process must get their usual driver again when they start video.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace
}  // namespace kiv::gfx::testing
