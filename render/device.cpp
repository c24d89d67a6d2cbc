// ClsKiv's device: creation at the chosen adapter, renderer and mode, and the four frame calls
// (clear, begin, end, present).
#include <string>

#include "core/controls.h"
#include "core/convert.h"
#include "core/error.h"
#include "platform/toolkit.h"
#include "render/cls_kiv.h"
#include "render/render_errors.h"

namespace kiv {
namespace {

constexpr uint32_t kClearColor = 0x00CCCCFF;

// The renderer named by the selected item of the renderer list; with no such item, the
// hardware device.
int32_t ChosenDeviceType(const ComboBox* cmbDevice) {
    if (cmbDevice && cmbDevice->Text() == kReferenceItem) return gfx::D3DDEVTYPE_REF;
    return gfx::D3DDEVTYPE_HAL;
}

uint32_t ChosenAdapter(const ComboBox* cmbAdapters) {
    const int32_t index = cmbAdapters ? cmbAdapters->ListIndex() : 0;
    if (index < 0) Raise(gfx::D3DERR_INVALIDCALL, "No display adapter is selected");
    return static_cast<uint32_t>(index);
}

// Entry p of the mode tables, p being the selected item of the resolution list.
void ChosenMode(const ComboBox* cmbRes, const ModeTables& modes, uint32_t& width, uint32_t& height) {
    const int32_t p = cmbRes ? cmbRes->ListIndex() : -1;
    if (p < 0 || static_cast<size_t>(p) >= modes.ModeWidth.size() || static_cast<size_t>(p) >= modes.ModeHeight.size())
        Raise(err::SubscriptOutOfRange, "Subscript out of range: display mode " + ToText(p));
    const int32_t w = modes.ModeWidth[p], h = modes.ModeHeight[p];
    if (w < 0 || h < 0) Raise(gfx::D3DERR_INVALIDCALL, "Display mode " + ToText(p) + " has a negative size");
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
}

}  // namespace

void ClsKiv::Initialize(Window& Form, int16_t Fullscreen) {
    try {
        Dx = CreateRoot();
        if (!Dx) Raise(gfx::E_FAIL, "The graphics library cannot be started");
        D3D = Dx->Direct3DCreate();
        if (!D3D) Raise(gfx::E_FAIL, "The Direct3D object cannot be created");
        D3DX = Dx->CreateD3DX();
        if (!D3DX) Raise(gfx::E_FAIL, "The utility object cannot be created");

        const uint32_t adapter = ChosenAdapter(lists_.cmbAdapters);
        const int32_t deviceType = ChosenDeviceType(lists_.cmbDevice);
        gfx::PresentParameters settings{};
        uint32_t width = 0, height = 0;
        ChosenMode(lists_.cmbRes, modes_, width, height);
        const gfx::NativeWindow window = Form.Handle();
        if (Fullscreen != 0) {
            settings.BackBufferWidth = width;
            settings.BackBufferHeight = height;
            settings.BackBufferFormat = gfx::D3DFMT_X8R8G8B8;
            settings.BackBufferCount = 1;
            settings.SwapEffect = gfx::D3DSWAPEFFECT_FLIP;
            settings.hDeviceWindow = window;
            settings.Windowed = 0;
        } else {
            // The desktop format of the adapter the device is made on: a window's back buffer
            // has to match the screen it is shown on.
            gfx::DisplayMode desktop;
            ThrowIfFailed(D3D->GetAdapterDisplayMode(adapter, desktop), "GetAdapterDisplayMode");
            // The back buffer is the mode itself, so the whole playfield shows at 1:1.
            settings.BackBufferWidth = width;
            settings.BackBufferHeight = height;
            settings.BackBufferFormat = desktop.Format;
            settings.BackBufferCount = 0;
            settings.SwapEffect = gfx::D3DSWAPEFFECT_COPY_VSYNC;
            settings.hDeviceWindow = nullptr;
            settings.Windowed = 1;
        }
        std::unique_ptr<gfx::Device> device;
        ThrowIfFailed(D3D->CreateDevice(adapter, deviceType, window, gfx::D3DCREATE_SOFTWARE_VERTEXPROCESSING, settings,
                                        device),
                      "CreateDevice");
        if (!device) Raise(gfx::E_FAIL, "CreateDevice returned no device");
        D3DDevice = std::move(device);

        ThrowIfFailed(D3DDevice->SetVertexShader(gfx::FVF_TLVERTEX), "SetVertexShader");
        ThrowIfFailed(D3DDevice->SetRenderState(gfx::D3DRS_LIGHTING, 0), "SetRenderState(LIGHTING)");
        ThrowIfFailed(D3DDevice->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA),
                      "SetRenderState(SRCBLEND)");
        ThrowIfFailed(D3DDevice->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA),
                      "SetRenderState(DESTBLEND)");
        ThrowIfFailed(D3DDevice->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, -1), "SetRenderState(ALPHABLENDENABLE)");
    } catch (const RuntimeError& e) {
        toolkit_.MsgBox("Error Number Returned: " + ToText(e.Number()));
        Unload();
        // A failed start is a failed run: the status says so.
        toolkit_.End(1);
    }
}

void ClsKiv::ClearDevice() {
    ThrowIfFailed(RequireDevice(D3DDevice).Clear(gfx::D3DCLEAR_TARGET, kClearColor, 1.0f, 0), "Clear");
}

void ClsKiv::Begin3D() { ThrowIfFailed(RequireDevice(D3DDevice).BeginScene(), "BeginScene"); }

void ClsKiv::End3D() { ThrowIfFailed(RequireDevice(D3DDevice).EndScene(), "EndScene"); }

void ClsKiv::FlipPrimary() { ThrowIfFailed(RequireDevice(D3DDevice).Present(), "Present"); }

}  // namespace kiv
