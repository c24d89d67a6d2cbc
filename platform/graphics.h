// The graphics library as the game sees it: adapters, modes, a device that clears, draws
// pre-transformed textured strips and presents, textures from bitmap files, and text.
// Every operation returns a signed 32-bit result code; negative is a failure.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/vertex.h"

namespace kiv::gfx {

using HRESULT = int32_t;
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<int32_t>(0x8876086AU);  // -2005530518
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<int32_t>(0x8876086CU);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<int32_t>(0x88760868U);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<int32_t>(0x8876017CU);
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<int32_t>(0x88760B59U);
constexpr HRESULT E_FAIL = static_cast<int32_t>(0x80004005U);
// A file that does not exist, and one that exists but may not be read (texture loading).
constexpr HRESULT E_FILENOTFOUND = static_cast<int32_t>(0x80070002U);
constexpr HRESULT E_ACCESSDENIED = static_cast<int32_t>(0x80070005U);
// Something other than a regular file (a folder, a FIFO, a device) where a file is to be read.
constexpr HRESULT E_NOTREGULARFILE = static_cast<int32_t>(0x800700DEU);
// A read given up because the program is ending on a signal.
constexpr HRESULT E_ABORT = static_cast<int32_t>(0x80004004U);
// A bitmap with more pixels than a texture file may have (kMaxBitmapPixels), and one that the
// memory the program may use cannot hold.
constexpr HRESULT E_FILETOOLARGE = static_cast<int32_t>(0x800700DFU);
constexpr HRESULT E_OUTOFMEMORY = static_cast<int32_t>(0x8007000EU);

// The most pixels a bitmap file may have in all, whatever its shape; more are refused from its
// header, before a pixel is decoded. The background, stretched over the playfield, is the largest
// picture the game shows, and no playfield has more pixels than a screen: this is twice those of
// the largest screens (7680 x 4320). It bounds what reading any bitmap costs (256 MB as ARGB),
// however densely its coding packs the pixels into the file.
constexpr uint32_t kMaxBitmapSquare = 8192;
constexpr uint64_t kMaxBitmapPixels = uint64_t{kMaxBitmapSquare} * kMaxBitmapSquare;

// The result code for a file whose opening for reading failed with errnum.
inline HRESULT OpenFailure(int errnum) {
    switch (errnum) {
        case ENOENT:
        case ENOTDIR:
            return E_FILENOTFOUND;
        case EACCES:
        case EPERM:
            return E_ACCESSDENIED;
        case ELOOP:
            return E_NOTREGULARFILE;  // links that lead back to themselves end at no file
        case ENOMEM:
            return E_OUTOFMEMORY;
        default:
            return D3DXERR_INVALIDDATA;
    }
}

inline bool Failed(HRESULT hr) { return hr < 0; }

enum DevType : int32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };

// Display and back-buffer formats.
enum Format : int32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_X4R4G4B4 = 30,
};

// Vertex format bits of TLVertex.
constexpr uint32_t D3DFVF_XYZRHW = 0x004, D3DFVF_DIFFUSE = 0x040, D3DFVF_SPECULAR = 0x080, D3DFVF_TEX1 = 0x100;
constexpr uint32_t FVF_TLVERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;  // 0x1C4

// Render states and values the game sets.
constexpr int32_t D3DRS_SRCBLEND = 19, D3DRS_DESTBLEND = 20, D3DRS_CULLMODE = 22, D3DRS_ALPHABLENDENABLE = 27,
                  D3DRS_LIGHTING = 137;
constexpr int32_t D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6;
constexpr int32_t D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3;

constexpr uint32_t D3DCLEAR_TARGET = 1;
constexpr int32_t D3DPT_TRIANGLESTRIP = 5;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr int32_t D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY_VSYNC = 4;
constexpr int32_t D3DX_DEFAULT = -1;
constexpr int32_t D3DPOOL_MANAGED = 1;
constexpr uint32_t D3DX_FILTER_POINT = 2;

// Text format flags.
constexpr uint32_t DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
                   DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100;

// The vertex the device reads directly (core/vertex.h).
using kiv::TLVertex;

struct DisplayMode {
    uint32_t Width = 0, Height = 0, RefreshRate = 0;
    int32_t Format = D3DFMT_UNKNOWN;
};

struct AdapterIdentifier {
    char Driver[512] = {};
    char Description[512] = {};  // ended and padded with zero bytes
};

// The toolkit's native window (an SDL_Window* on SDL), or null.
using NativeWindow = void*;

struct PresentParameters {
    uint32_t BackBufferWidth = 0, BackBufferHeight = 0;  // 0: the window's client size
    int32_t BackBufferFormat = D3DFMT_UNKNOWN;
    uint32_t BackBufferCount = 0;
    int32_t MultiSampleType = 0;
    int32_t SwapEffect = 0;
    NativeWindow hDeviceWindow = nullptr;
    int32_t Windowed = 0;
    int32_t EnableAutoDepthStencil = 0, AutoDepthStencilFormat = 0;
    uint32_t Flags = 0;
    uint32_t FullScreen_RefreshRateInHz = 0, FullScreen_PresentationInterval = 0;
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What the font object hands the library: the font file that matches its name, and the size.
struct FontHandle {
    std::string file;
    double points = 0;
};

class Texture {
public:
    virtual ~Texture() = default;
    virtual uint32_t Width() const = 0;
    virtual uint32_t Height() const = 0;
};

class Device;

class Font {
public:
    virtual ~Font() = default;
    // Draws inside the scene, clipped to the rectangle, with the DT_ format flags.
    virtual HRESULT DrawText(const std::string& text, const Rect& rect, uint32_t format, uint32_t argb) = 0;
};

// Objects made from one another hold on to what they were made from: textures and fonts are
// released before the device they were made on, and a device before the window it draws into
// (the program's order: app/program.cpp, ClsKiv::Unload). Objects of one implementation of
// this library work only with each other.
class Device {
public:
    virtual ~Device() = default;
    virtual HRESULT SetVertexShader(uint32_t fvf) = 0;
    virtual HRESULT SetRenderState(int32_t state, int32_t value) = 0;
    virtual HRESULT Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Present() = 0;
    virtual HRESULT SetTexture(uint32_t stage, Texture* texture) = 0;
    virtual HRESULT DrawPrimitiveUP(int32_t type, uint32_t primitiveCount, const TLVertex* vertices,
                                    uint32_t stride) = 0;
};

// The Direct3D object: adapters, modes, device types, device creation.
class Direct3D {
public:
    virtual ~Direct3D() = default;
    virtual uint32_t GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier& out) = 0;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter) = 0;
    virtual HRESULT EnumAdapterModes(uint32_t adapter, uint32_t mode, DisplayMode& out) = 0;
    virtual HRESULT GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) = 0;
    virtual HRESULT CheckDeviceType(uint32_t adapter, int32_t devType, int32_t displayFormat, int32_t backBufferFormat,
                                    int32_t windowed) = 0;
    // Fails with D3DERR_NOTAVAILABLE when the device type does not exist on the adapter.
    virtual HRESULT GetDeviceCaps(uint32_t adapter, int32_t devType) = 0;
    virtual HRESULT CreateDevice(uint32_t adapter, int32_t devType, NativeWindow focusWindow, uint32_t behavior,
                                 PresentParameters& params, std::unique_ptr<Device>& out) = 0;
};

// The utility object: textures from files and fonts.
class D3DX {
public:
    virtual ~D3DX() = default;
    // Scaled to width x height with point sampling; pixels equal to colorKey (ARGB) become transparent black.
    virtual HRESULT CreateTextureFromFileEx(Device& device, const std::string& path, uint32_t width, uint32_t height,
                                            int32_t mipLevels, uint32_t usage, int32_t format, int32_t pool,
                                            uint32_t filter, uint32_t mipFilter, uint32_t colorKey,
                                            std::unique_ptr<Texture>& out) = 0;
    // The file's own size, no colour key.
    virtual HRESULT CreateTextureFromFile(Device& device, const std::string& path, std::unique_ptr<Texture>& out) = 0;
    virtual HRESULT CreateFont(Device& device, const FontHandle& font, std::unique_ptr<Font>& out) = 0;
};

// The library's root object.
class DirectX {
public:
    virtual ~DirectX() = default;
    virtual std::unique_ptr<Direct3D> Direct3DCreate() = 0;
    virtual std::unique_ptr<D3DX> CreateD3DX() = 0;
};

}  // namespace kiv::gfx
