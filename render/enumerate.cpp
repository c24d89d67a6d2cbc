// Device enumeration: the adapter, renderer and display-mode lists of the setup window.
// Each method makes its own root and Direct3D objects and drops both before it returns.
#include <cstring>

#include "core/controls.h"
#include "core/convert.h"
#include "core/error.h"
#include "render/cls_kiv.h"
#include "render/enumerate.h"

namespace kiv {

namespace {

// Windows-1252 for 0x80..0x9F; the five bytes it leaves undefined keep their own code (C1),
// as the Windows conversion does. 0xA0..0xFF are the same code points as Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Runs one step of EnumerateDevices; a failing step leaves its number as the last error.
template <class Step>
void Guarded(int32_t& lastError, Step step) {
    try {
        step();
    } catch (const RuntimeError& e) {
        lastError = e.Number();
    }
}

// The root and Direct3D objects; a library that gives none is a failure like any other.
void OpenLibrary(ClsKiv& gfx) {
    gfx.Dx = gfx.CreateRoot();
    if (!gfx.Dx) Raise(gfx::E_FAIL, "The graphics library is not available");
    gfx.D3D = gfx.Dx->Direct3DCreate();
    if (!gfx.D3D) Raise(gfx::E_FAIL, "The graphics library gave no Direct3D object");
}

void CloseLibrary(ClsKiv& gfx) {
    gfx.Dx.reset();
    gfx.D3D.reset();
}

}  // namespace

std::string DescriptionText(const char (&description)[512]) {
    std::string text;
    text.reserve(sizeof description + 64);
    for (char ch : description) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0)
            text += ' ';
        else if (b < 0x80)
            text += char(b);
        else if (b < 0xA0)
            AppendUtf8(text, kCp1252High[b - 0x80]);
        else
            AppendUtf8(text, b);
    }
    return text;
}

int32_t DeviceTypeOf(const ComboBox& renderers) {
    const std::string item = renderers.Text();
    if (item == kHardwareItem) return gfx::D3DDEVTYPE_HAL;
    if (item == kReferenceItem) return gfx::D3DDEVTYPE_REF;
    return CheckedInt32(int64_t(renderers.ListIndex()) + 1);  // nothing selected: no valid type
}

int32_t ResolutionSelection(int32_t count) {
    if (count >= 7) return count - 7;
    return count > 0 ? 0 : -1;
}

void ClsKiv::EnumerateAdapters(ComboBox& ListBox) {
    OpenLibrary(*this);
    AdapterCount = CheckedInt32(int64_t(D3D->GetAdapterCount()));
    ListBox.Clear();
    for (int32_t a = 0; a <= AdapterCount - 1; ++a) {
        (void)CheckedInt16(a);  // the adapter counter is 16-bit
        ThrowIfFailed(D3D->GetAdapterIdentifier(uint32_t(a), 0, AdapterInfo), "GetAdapterIdentifier");
        ListBox.AddItem(DescriptionText(AdapterInfo.Description));
    }
    CloseLibrary(*this);
}

void ClsKiv::EnumerateDevices(ComboBox& ListBox, int32_t Renderer) {
    int32_t lastError = 0;
    Guarded(lastError, [&] { OpenLibrary(*this); });
    Guarded(lastError, [&] {
        if (!D3D) Raise(gfx::E_FAIL, "No Direct3D object");
        ThrowIfFailed(D3D->GetDeviceCaps(uint32_t(Renderer), gfx::D3DDEVTYPE_HAL), "GetDeviceCaps");
    });
    ListBox.Clear();
    if (lastError == gfx::D3DERR_NOTAVAILABLE) {
        ListBox.AddItem(kReferenceItem);
    } else {
        ListBox.AddItem(kHardwareItem);
        ListBox.AddItem(kReferenceItem);
    }
    CloseLibrary(*this);
}

void ClsKiv::EnumerateDisplayModes(ComboBox& ListBox, const ComboBox& DisplayDeviceLst,
                                   const ComboBox& HardwareRendererLst) {
    ListBox.Clear();
    OpenLibrary(*this);
    const int32_t devType = DeviceTypeOf(HardwareRendererLst);
    const auto adapter = uint32_t(DisplayDeviceLst.ListIndex());
    ModeCount = CheckedInt32(int64_t(D3D->GetAdapterModeCount(adapter)));
    const int32_t last = ModeCount - 1;
    ModeTables& t = Modes();
    for (int32_t i = 0; i <= last; ++i) {
        (void)CheckedInt16(i);  // the mode counter is 16-bit
        gfx::DisplayMode mode;
        ThrowIfFailed(D3D->EnumAdapterModes(adapter, uint32_t(i), mode), "EnumAdapterModes");
        const auto e = size_t(i);
        t.Reserve(e);
        t.ModeWidth[e] = CheckedInt16(int64_t(mode.Width));
        t.ModeHeight[e] = CheckedInt16(int64_t(mode.Height));
        if (!gfx::Failed(D3D->CheckDeviceType(adapter, devType, mode.Format, mode.Format, 0))) {
            const bool deep = mode.Format == gfx::D3DFMT_R8G8B8 || mode.Format == gfx::D3DFMT_A8R8G8B8 ||
                              mode.Format == gfx::D3DFMT_X8R8G8B8;
            t.ModeBpp[e] = deep ? 32 : 16;
        }
        ListBox.AddItem(ToText(t.ModeWidth[e]) + "x" + ToText(t.ModeHeight[e]) + " " + ToText(t.ModeBpp[e]) + " Bit");
    }
    ListBox.SetListIndex(ResolutionSelection(ListBox.ListCount()));
    CloseLibrary(*this);
}

}  // namespace kiv
