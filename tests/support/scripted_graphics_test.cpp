// The scripted graphics library that other tests stand on: its rules, failures, counts and log.
#include "tests/support/scripted_graphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kiv::gfx {
namespace {

// Runs the scripted graphics library through its own interface and checks what comes back. Each
// test starts from a fresh script with two adapters: A offers one 640x480 mode, B has no modes and
// no hardware device. The script is the shared state: tests set failures on it before making
// calls, then read its log and live counts afterwards. Objects are made in a chain, from the
// library to Direct3D to a device, and SetUp has done the first two steps before a test body runs.
struct Scripted : ::testing::Test {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::unique_ptr<DirectX> dx;
    std::unique_ptr<Direct3D> d3d;
    void SetUp() override {
        // Adapter 0 is the one that works and adapter 1 the one that refuses hardware devices; the
        // tests below rely on these positions.
        script->adapters = {ScriptedAdapter::Named("A", {{640, 480, 60, D3DFMT_X8R8G8B8}}),
                            ScriptedAdapter::Named("B", {}, /*hal=*/false)};
        dx = CreateScriptedGraphics(script);
        d3d = dx->Direct3DCreate();
        // A fatal failure here makes GoogleTest skip the test body, so tests can use d3d without
        // checking it.
        ASSERT_TRUE(d3d);
    }
    std::unique_ptr<Device> MakeDevice() {
        PresentParameters pp;
        return MakeDevice(pp);
    }
    // Takes pp by reference so that a test can see what creation wrote back into it. The check is
    // EXPECT because ASSERT returns without a value and so needs a void function; on failure the
    // caller gets whatever dev then holds.
    std::unique_ptr<Device> MakeDevice(PresentParameters& pp) {
        std::unique_ptr<Device> dev;
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp, dev), D3D_OK);
        return dev;
    }
};

TEST_F(Scripted, InjectedFailuresCountDownAfterTheSkippedCalls) {
    // With skip 1 and times 2, the first Present succeeds, the second and third report a lost
    // device, and the fourth succeeds again.
    script->Fail("Present", D3DERR_DEVICELOST, /*times=*/2, /*skip=*/1);
    auto dev = MakeDevice();
    EXPECT_EQ(dev->Present(), D3D_OK);
    EXPECT_EQ(dev->Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Present(), D3D_OK);
    // Given no count, the failure does not run out after one call: all three Clears below get it.
    script->Fail("Clear", E_FAIL);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dev->Clear(D3DCLEAR_TARGET, 0, 1.0f, 0), E_FAIL);
    // A call that was made to fail is still logged, with the result it returned.
    EXPECT_EQ(script->Last("Clear")->result, E_FAIL);
}

TEST_F(Scripted, AdapterRules) {
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL), D3D_OK);
    // B exists but has no hardware device, so the answer is "not available", while its reference
    // device works. Index 2 is past the last adapter and makes the call itself invalid.
    EXPECT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_REF), D3D_OK);
    EXPECT_EQ(d3d->GetDeviceCaps(2, D3DDEVTYPE_REF), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->CheckDeviceType(1, D3DDEVTYPE_HAL, 22, 22, 0), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, 0, 22, 22, 0), D3DERR_INVALIDCALL);
    // This call returns a count and not a result code, so an adapter that does not exist shows up
    // as zero modes.
    EXPECT_EQ(d3d->GetAdapterModeCount(5), 0u);
    DisplayMode m;
    // A has a single mode at index 0, so index 1 is the first one out of range.
    EXPECT_EQ(d3d->EnumAdapterModes(0, 1, m), D3DERR_INVALIDCALL);
    PresentParameters pp;
    std::unique_ptr<Device> dev;
    EXPECT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_HAL, nullptr, 0, pp, dev), D3DERR_NOTAVAILABLE);
    EXPECT_FALSE(dev);
}

TEST_F(Scripted, DeviceCallsAreLoggedInOrderAndTheClearColourIsRead) {
    // The log is compared as a whole below, so it has to begin with this test's own calls.
    script->ClearLog();
    PresentParameters pp;
    pp.Windowed = 1;
    pp.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
    auto dev = MakeDevice(pp);
    EXPECT_EQ(pp.BackBufferWidth, 640u);  // written back, as the real library does
    // The log holds the parameters as they were passed in: width 0 here, although the caller's
    // copy now says 640.
    EXPECT_EQ(script->Last("CreateDevice")->present.BackBufferWidth, 0u);
    EXPECT_EQ(script->Last("CreateDevice")->present.SwapEffect, D3DSWAPEFFECT_COPY_VSYNC);
    TLVertex quad[4] = {};
    dev->SetVertexShader(FVF_TLVERTEX);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->Clear(D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 32), D3DERR_INVALIDCALL);  // outside a scene
    EXPECT_EQ(dev->BeginScene(), D3D_OK);
    EXPECT_EQ(dev->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 32), D3D_OK);
    EXPECT_EQ(dev->EndScene(), D3D_OK);
    EXPECT_EQ(dev->Present(), D3D_OK);
    // Refused calls are logged too, so the draw before the scene and the second BeginScene both
    // appear. Arguments are written in decimal: the colour 0xFF102030 becomes 4279246896 and the
    // depth 1.0 becomes 1000.
    EXPECT_EQ(script->Described("Device"),
              (std::vector<std::string>{"CreateDevice(0,1,32,0)", "SetVertexShader(452)", "SetRenderState(22,1)",
                                        "Clear(1,4279246896,1000,0)", "DrawPrimitiveUP(5,2,32,0)", "BeginScene",
                                        "BeginScene", "DrawPrimitiveUP(5,2,32,0)", "EndScene", "Present"}));
    // A strip of 2 triangles uses 2 + 2 = 4 vertices, the whole quad.
    EXPECT_EQ(script->Last("DrawPrimitiveUP")->vertices.size(), 4u);
    uint32_t w = 0, h = 0;
    std::unique_ptr<uint32_t[]> px;
    ASSERT_EQ(ReadScriptedBackBuffer(*dev, w, h, px), D3D_OK);
    EXPECT_EQ(w * h, 640u * 480u);
    // The last pixel, index 307199, shows that the clear colour reaches the end of the buffer.
    EXPECT_EQ(px[w * h - 1], 0xFF102030u);
}

TEST_F(Scripted, TexturesFontsAndDevicesAreCountedAndTheirReleaseLogged) {
    const std::string bmp = (std::filesystem::temp_directory_path() / "kiv-scripted-test.bmp").string();
    {
        // Only the header matters: a 40 x 20 picture.
        unsigned char hdr[26] = {'B', 'M'};
        // Width and height are little-endian 32-bit fields at offsets 18 and 22. Both values fit
        // in one byte and the rest of the array is zero; the 26 bytes end just where the height
        // does.
        hdr[18] = 40;
        hdr[22] = 20;
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // anything loads it.
        std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<char*>(hdr), sizeof hdr);
    }
    auto d3dx = dx->CreateD3DX();
    auto dev = MakeDevice();
    std::unique_ptr<Texture> scaled, natural, missing;
    std::unique_ptr<Font> font;
    // The size asked for, 32 x 16, wins over the picture's own; the plain call after it keeps 40 x
    // 20.
    ASSERT_EQ(d3dx->CreateTextureFromFileEx(*dev, bmp, 32, 16, D3DX_DEFAULT, 0, 0, D3DPOOL_MANAGED, 2, 2, 0xFF000000,
                                            scaled),
              D3D_OK);
    ASSERT_EQ(d3dx->CreateTextureFromFile(*dev, bmp, natural), D3D_OK);
    EXPECT_EQ(d3dx->CreateTextureFromFile(*dev, bmp + ".none", missing), E_FILENOTFOUND);
    ASSERT_EQ(d3dx->CreateFont(*dev, {"/f/DejaVuSans.ttf", 14}, font), D3D_OK);
    EXPECT_EQ(scaled->Width(), 32u);
    EXPECT_EQ(natural->Width(), 40u);
    EXPECT_EQ(natural->Height(), 20u);
    EXPECT_EQ(font->DrawText("Score 0", {0, 96, 640, 480}, DT_TOP, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    // The load of the missing file adds nothing to the count.
    EXPECT_EQ(script->live.textures, 2);
    EXPECT_EQ(script->live.devices, 1);

    script->ClearLog();
    // The order of these resets is what the expected list checks. The font goes after its device,
    // and d3dx after dx.
    scaled.reset();
    natural.reset();
    dev.reset();
    // A font that outlived its device draws nothing but stays safe to use and release.
    EXPECT_EQ(font->DrawText("x", {}, 0, 0), D3DERR_INVALIDCALL);
    font.reset();
    d3d.reset();
    dx.reset();
    d3dx.reset();
    // Textures are numbered in the order they were made: scaled is 1 and natural is 2.
    EXPECT_EQ(script->Described("Lifetime"),
              (std::vector<std::string>{"ReleaseTexture(1)", "ReleaseTexture(2)", "ReleaseDevice", "ReleaseFont",
                                        "ReleaseD3D", "ReleaseDx", "ReleaseD3DX"}));
    EXPECT_EQ(script->live.textures + script->live.devices + script->live.fonts + script->live.dx + script->live.d3d +
                  script->live.d3dx,
              0);
    std::filesystem::remove(bmp);
}

}  // namespace
}  // namespace kiv::gfx
