// ClsKiv's construction and the shared tables: the mode tables and the renderer items.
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

ClsKiv::~ClsKiv() = default;

void ThrowIfFailed(gfx::HRESULT hr, const std::string& what) {
    if (gfx::Failed(hr)) Raise(hr, "Graphics library call failed: " + what);
}

}  // namespace kiv
