// ClsKiv's construction and end, the release of its graphics objects, and the shared tables:
// the mode tables and the renderer items.
#include "render/cls_kiv.h"

#include "core/convert.h"
#include "core/error.h"
#include "platform/toolkit.h"

namespace kiv {

const char* const kHardwareItem = "Hardware Acceleration (HAL)";
const char* const kReferenceItem = "Reference Rasterizer (REF)";

void ModeTables::Reserve(size_t i) {
    if (i < ModeWidth.size()) return;
    ModeWidth.resize(i + 1, 0);
    ModeHeight.resize(i + 1, 0);
    ModeBpp.resize(i + 1, 0);
}

ClsKiv::ClsKiv(Toolkit& toolkit, RootFactory createRoot, ModeTables& modes)
    : toolkit_(toolkit), createRoot_(std::move(createRoot)), modes_(modes) {}

// The objects made on the device go before it: the font here, the textures before that (their
// owner's ReleaseTextures). The device goes before the window it draws into: the program
// releases it before any window goes (app/program.cpp).
ClsKiv::~ClsKiv() { Unload(); }

void ClsKiv::Unload() {
    TextFont.reset();
    D3DDevice.reset();
    D3D.reset();
    Dx.reset();
}

void ThrowIfFailed(gfx::HRESULT hr, const std::string& what) {
    if (gfx::Failed(hr)) Raise(hr, "Graphics library call failed: " + what);
}

}  // namespace kiv
