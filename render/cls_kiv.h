// ClsKiv: the one wrapper around the graphics library (device, frame calls, text, frame
// counter, textures, enumeration), and the shared tables it fills.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/graphics.h"

namespace kiv {

class ComboBox;
class Toolkit;
class Window;

// The display-mode tables: entry i describes item i of the resolution list. They start with
// 65 zero entries and grow to hold every listed mode.
struct ModeTables {
    std::vector<int16_t> ModeWidth = std::vector<int16_t>(65, 0);
    std::vector<int16_t> ModeHeight = std::vector<int16_t>(65, 0);
    std::vector<int16_t> ModeBpp = std::vector<int16_t>(65, 0);
    // Grows all three to hold entry i.
    void Reserve(size_t i);
};

// The setup window's lists, read whenever the device needs the player's choices.
struct SetupLists {
    const ComboBox* cmbAdapters = nullptr;
    const ComboBox* cmbDevice = nullptr;
    const ComboBox* cmbRes = nullptr;
};

extern const char* const kHardwareItem;   // "Hardware Acceleration (HAL)"
extern const char* const kReferenceItem;  // "Reference Rasterizer (REF)"

class ClsKiv {
public:
    using RootFactory = std::function<std::unique_ptr<gfx::DirectX>()>;
    ClsKiv(Toolkit& toolkit, RootFactory createRoot, ModeTables& modes);
    ~ClsKiv();

    void SetSetupLists(SetupLists lists) { lists_ = lists; }

    // Members, in their declared order.
    int32_t AdapterCount = 0;
    gfx::AdapterIdentifier AdapterInfo{};
    int32_t ModeCount = 0;
    int32_t LastTick = 0;
    int32_t FrameCount = 0;
    int32_t FPS = 0;
    std::unique_ptr<gfx::Font> TextFont;
    gfx::FontHandle FontIface;  // the native handle read from FontObj
    gfx::Rect TextRect{};
    std::unique_ptr<FontObject> FontObj;

    // The program-wide graphics objects, each the one owner of its object.
    std::unique_ptr<gfx::DirectX> Dx;
    std::unique_ptr<gfx::Direct3D> D3D;
    std::unique_ptr<gfx::Device> D3DDevice;
    std::unique_ptr<gfx::D3DX> D3DX;

    // Creates the device on the game window at the chosen mode. On failure shows
    // "Error Number Returned: <n>", unloads and ends the program.
    void Initialize(Window& Form, int16_t Fullscreen);
    void EnumerateAdapters(ComboBox& ListBox);
    void EnumerateDevices(ComboBox& ListBox, int32_t Renderer);
    void EnumerateDisplayModes(ComboBox& ListBox, const ComboBox& DisplayDeviceLst,
                               const ComboBox& HardwareRendererLst);
    // Releases the font, the device, the Direct3D object and the root, in that order; the
    // utility object stays. Again, or before any device: no effect.
    void Unload();
    // Counts one frame and returns the last closed sample.
    int32_t GetFPS();
    // The last closed sample, counting nothing.
    int32_t CurrentFPS() const { return FPS; }
    void ClearDevice();
    void Begin3D();
    void End3D();
    void FlipPrimary();
    void GenerateTexture(std::unique_ptr<gfx::Texture>& Surface, const std::string& Filepath, int16_t W, int16_t H,
                         int16_t ColorKey);
    void SetFont(const std::string& StrName, int16_t IntSize);
    void DrawText(int16_t X, int16_t Y, const std::string& StrText, int32_t TextMode);

    Toolkit& GetToolkit() { return toolkit_; }
    ModeTables& Modes() { return modes_; }
    const SetupLists& Lists() const { return lists_; }
    std::unique_ptr<gfx::DirectX> CreateRoot() { return createRoot_(); }

private:
    Toolkit& toolkit_;
    RootFactory createRoot_;
    ModeTables& modes_;
    SetupLists lists_;
};

// A failure code from the library becomes a run-time error with that number.
void ThrowIfFailed(gfx::HRESULT hr, const std::string& what);

}  // namespace kiv
