// The graphics library on SDL2's renderer and SDL_ttf: adapters are SDL displays, the hardware
// device type an accelerated renderer, the reference type SDL's software renderer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/convert.h"
#include "platform/graphics.h"
#include "platform/sdl/bitmap_file.h"
#include "platform/sdl/device.h"
#include "platform/sdl/graphics.h"
#include "platform/sdl/modes.h"
#include "platform/sdl/placement.h"
#include "platform/sdl/probe.h"
#include "platform/x11/mode_guardian.h"

namespace kiv::gfx {
namespace {

using detail::AdapterMode;
using detail::SdlDevice;
using detail::SdlFont;
using detail::SdlTexture;

std::string VideoDriver() {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

// Whether an accelerated renderer can be made on the display: the drivers' listed flags promise
// nothing, so try it once on a small hidden window there and remember the answer.
bool HardwareAvailable(int display) {
    static std::map<std::pair<std::string, int>, bool> known;
    const auto key = std::make_pair(VideoDriver(), display);
    if (auto found = known.find(key); found != known.end()) return found->second;
    if (const auto probed = detail::ProbedHardware(key.first, display)) return known[key] = *probed;
    const bool available = detail::AcceleratedRendererOn(display);
    known[key] = available;
    return available;
}

// Tells the mode guardian the desktop's mode of the display about to be switched, so that it
// can give it back should the game die in full screen (X11 only).
void GuardDesktopMode(int display) {
    SDL_Rect area{};
    if (VideoDriver() == "x11" && SDL_GetDisplayBounds(display, &area) == 0)
        x11::GuardDesktopMode(area.x, area.y, area.w, area.h);
}

SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
    // By index, so that a render-driver hint cannot hand back anything but SDL's own rasteriser.
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The full-screen mode for the back buffer on the display, or none. Prefers the asked refresh
// rate, then the back buffer's format, then 60 Hz (the game's own pace, one pass a refresh),
// then the rate closest to the desktop's (the one the monitor is known to show), then the fastest.
std::optional<AdapterMode> ChooseFullScreenMode(int display, const PresentParameters& params) {
    const AdapterMode* best = nullptr;
    const std::vector<AdapterMode> modes = detail::ListModes(display);
    SDL_DisplayMode now{};
    const int desktopHz = SDL_GetCurrentDisplayMode(display, &now) == 0 ? now.refresh_rate : 0;
    auto score = [&](const AdapterMode& c) {
        const int rate = static_cast<int>(c.mode.RefreshRate);
        return std::make_tuple(params.FullScreen_RefreshRateInHz != 0 &&
                                   c.mode.RefreshRate == params.FullScreen_RefreshRateInHz,
                               c.mode.Format == params.BackBufferFormat, c.mode.RefreshRate == detail::kPassesPerSecond,
                               desktopHz > 0 ? -std::abs(rate - desktopHz) : 0, rate);
    };
    for (const AdapterMode& m : modes) {
        if (m.mode.Width != params.BackBufferWidth || m.mode.Height != params.BackBufferHeight) continue;
        if (!best || score(m) > score(*best)) best = &m;
    }
    if (!best) return std::nullopt;
    return *best;
}

// A windowed device's back buffer is its window's client area: a size not given is the window's,
// a given one becomes the window's. False for a size beyond any renderer.
bool SizeWindowToBackBuffer(SDL_Window* window, PresentParameters& params) {
    if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (params.BackBufferWidth == 0) params.BackBufferWidth = static_cast<uint32_t>(std::max(w, 0));
        if (params.BackBufferHeight == 0) params.BackBufferHeight = static_cast<uint32_t>(std::max(h, 0));
    }
    if (params.BackBufferWidth > 16384 || params.BackBufferHeight > 16384) return false;
    SDL_SetWindowSize(window, static_cast<int>(params.BackBufferWidth), static_cast<int>(params.BackBufferHeight));
    return true;
}

// The device type's renderer on the window, or null. A GL renderer makes SDL create the native
// window anew: only after this are its display and its full-screen state its last.
SDL_Renderer* CreateRendererFor(SDL_Window* window, int32_t devType) {
    if (devType == D3DDEVTYPE_HAL) {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer && !detail::IsAccelerated(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        return renderer;
    }
    // The window's pixels go straight to the display where the driver has them: SDL would
    // otherwise present a software renderer's frames through an OpenGL texture, which
    // costs more than drawing them.
    detail::ChooseSoftwareFramebuffer();
    return CreateSoftwareRenderer(window);
}

// Switches the window's display to the mode and checks that the window covers it. The mode
// guardian is told before the switch; on false the caller gives the desktop's mode back.
bool SwitchToFullScreen(SDL_Window* window, SDL_Renderer* renderer, int display, const AdapterMode& mode) {
    // Minimise when the focus goes: an exclusive mode gives the display back to the desktop
    // while the player is elsewhere, and the device reports itself lost.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    SDL_DisplayMode wanted = mode.sdl;
    GuardDesktopMode(display);
    if (SDL_SetWindowDisplayMode(window, &wanted) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
        return false;
    // SDL switches a hidden window only when it is shown: show it now, so that the mode is
    // set, and checked, while the device is made.
    detail::KeepFromManager(window);
    SDL_ShowWindow(window);
    detail::CoverIfUnmanaged(window, display);
    if (!detail::CoversDisplay(window, renderer, display, mode.mode.Width, mode.mode.Height)) return false;
    // The pointer stays on the game's display while the game has the focus (SDL lets it
    // go while the focus is elsewhere): a click on another monitor would end the game.
    SDL_SetWindowMouseGrab(window, SDL_TRUE);
    return true;
}

// Leaves full screen after a switch that failed, and tells the guardian the desktop has its mode.
void GiveDesktopModeBack(SDL_Window* window) {
    SDL_SetWindowFullscreen(window, 0);
    SDL_HideWindow(window);
    x11::DesktopModeGivenBack();
}

// Only the hardware renderer can wait for the retrace; the device turns that on and off with the
// rate of the display its window is on.
bool PacesByRetrace(int32_t devType) {
    return devType == D3DDEVTYPE_HAL && !detail::IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
}

// The library's objects work with each other alone, as those of the library it stands in for
// do: a device handed to its utility object is one its Direct3D object made, an SdlDevice.
SdlDevice& OwnDevice(Device& device) { return static_cast<SdlDevice&>(device); }

class SdlDirect3D final : public Direct3D {
public:
    explicit SdlDirect3D(Clock& clock) : clock_(clock) {}

    uint32_t GetAdapterCount() override {
        if (!video_.Ok()) return 0;
        return static_cast<uint32_t>(std::max(SDL_GetNumVideoDisplays(), 0));
    }

    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t /*flags*/, AdapterIdentifier& out) override {
        if (!Exists(adapter)) return D3DERR_INVALIDCALL;
        out = AdapterIdentifier{};
        const char* name = SDL_GetDisplayName(static_cast<int>(adapter));
        std::strncpy(out.Description, name ? name : "", sizeof out.Description - 1);
        std::strncpy(out.Driver, VideoDriver().c_str(), sizeof out.Driver - 1);
        return D3D_OK;
    }

    uint32_t GetAdapterModeCount(uint32_t adapter) override {
        if (!Exists(adapter)) return 0;
        return static_cast<uint32_t>(detail::ListModes(static_cast<int>(adapter)).size());
    }

    HRESULT EnumAdapterModes(uint32_t adapter, uint32_t mode, DisplayMode& out) override {
        if (!Exists(adapter)) return D3DERR_INVALIDCALL;
        const std::vector<AdapterMode> modes = detail::ListModes(static_cast<int>(adapter));
        if (mode >= modes.size()) return D3DERR_INVALIDCALL;
        out = modes[mode].mode;
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) override {
        if (!Exists(adapter)) return D3DERR_INVALIDCALL;
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &desktop) != 0) return D3DERR_INVALIDCALL;
        out = detail::ToDisplayMode(desktop);
        return D3D_OK;
    }

    HRESULT CheckDeviceType(uint32_t adapter, int32_t devType, int32_t displayFormat, int32_t backBufferFormat,
                            int32_t /*windowed*/) override {
        if (!Exists(adapter)) return D3DERR_INVALIDCALL;
        if (Failed(GetDeviceCaps(adapter, devType))) return D3DERR_NOTAVAILABLE;
        if (!detail::IsDisplayFormat(displayFormat) || !detail::IsDisplayFormat(backBufferFormat))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(uint32_t adapter, int32_t devType) override {
        if (!Exists(adapter)) return D3DERR_INVALIDCALL;
        if (devType == D3DDEVTYPE_REF) return D3D_OK;
        if (devType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
        return HardwareAvailable(static_cast<int>(adapter)) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CreateDevice(uint32_t adapter, int32_t devType, NativeWindow focusWindow, uint32_t /*behavior*/,
                         PresentParameters& params, std::unique_ptr<Device>& out) override {
        if (!Exists(adapter) || (devType != D3DDEVTYPE_HAL && devType != D3DDEVTYPE_REF)) return D3DERR_INVALIDCALL;
        auto* window = static_cast<SDL_Window*>(params.hDeviceWindow ? params.hDeviceWindow : focusWindow);
        if (!window || SDL_GetWindowID(window) == 0) return D3DERR_INVALIDCALL;
        const int display = static_cast<int>(adapter);
        // The GL driver is never started where the probe found no hardware: a broken one can end
        // the process that loads it.
        if (devType == D3DDEVTYPE_HAL && !HardwareAvailable(display)) return D3DERR_NOTAVAILABLE;

        detail::DeviceSetup setup;
        setup.window = window;
        setup.fullscreen = params.Windowed == 0;
        std::optional<AdapterMode> mode;
        if (setup.fullscreen) {
            mode = ChooseFullScreenMode(display, params);
            if (!mode) return D3DERR_NOTAVAILABLE;
        } else if (!SizeWindowToBackBuffer(window, params)) {
            return D3DERR_INVALIDCALL;
        }
        setup.backBufferWidth = static_cast<int>(params.BackBufferWidth);
        setup.backBufferHeight = static_cast<int>(params.BackBufferHeight);
        // SDL switches the mode of, and opens a window on, the display it counts the window on:
        // that must be the chosen one before anything is made, switched or shown.
        if (!detail::PlaceOnDisplay(window, display)) return D3DERR_NOTAVAILABLE;

        SDL_Renderer* renderer = CreateRendererFor(window, devType);
        if (!renderer) return D3DERR_NOTAVAILABLE;
        // The new native window may have forgotten where it was put.
        if (!detail::PlaceOnDisplay(window, display)) {
            SDL_DestroyRenderer(renderer);
            return D3DERR_NOTAVAILABLE;
        }
        if (setup.fullscreen && !SwitchToFullScreen(window, renderer, display, *mode)) {
            SDL_DestroyRenderer(renderer);
            GiveDesktopModeBack(window);
            return D3DERR_NOTAVAILABLE;
        }
        setup.renderer = renderer;
        setup.vsyncCapable = PacesByRetrace(devType);
        // The reference device draws the game's quads with a rasteriser of its own (platform/ref).
        setup.reference = devType == D3DDEVTYPE_REF;
        out = std::make_unique<SdlDevice>(clock_, setup);
        return D3D_OK;
    }

private:
    bool Exists(uint32_t adapter) {
        return video_.Ok() && adapter < static_cast<uint32_t>(std::max(SDL_GetNumVideoDisplays(), 0));
    }

    detail::VideoRef video_;
    Clock& clock_;
};

class SdlD3DX final : public D3DX {
public:
    HRESULT CreateTextureFromFileEx(Device& device, const std::string& path, uint32_t width, uint32_t height,
                                    int32_t /*mipLevels*/, uint32_t /*usage*/, int32_t /*format*/, int32_t /*pool*/,
                                    uint32_t /*filter*/, uint32_t /*mipFilter*/, uint32_t colorKey,
                                    std::unique_ptr<Texture>& out) override {
        return Load(device, path, width, height, colorKey, out);
    }

    HRESULT CreateTextureFromFile(Device& device, const std::string& path, std::unique_ptr<Texture>& out) override {
        return Load(device, path, 0, 0, 0, out);
    }

    HRESULT CreateFont(Device& device, const FontHandle& font, std::unique_ptr<Font>& out) override {
        SdlDevice& owner = OwnDevice(device);
        if (!(font.points > 0) || font.points > 1000) return D3DERR_INVALIDCALL;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(font.file, ec)) return E_FILENOTFOUND;
        detail::TtfRef ttf;  // keeps SDL_ttf up between opening and the font taking its own reference
        if (!ttf.Ok()) return E_FAIL;
        const int points = std::max(1, ToInt32(font.points));
        TTF_Font* opened = TTF_OpenFontDPI(font.file.c_str(), points, 96, 96);
        if (!opened) return D3DXERR_INVALIDDATA;
        out = std::make_unique<SdlFont>(owner, opened);
        return D3D_OK;
    }

private:
    // width/height 0 or D3DX_DEFAULT: the file's own size. colorKey 0: none.
    static HRESULT Load(Device& device, const std::string& path, uint32_t width, uint32_t height, uint32_t colorKey,
                        std::unique_ptr<Texture>& out) {
        SdlDevice& owner = OwnDevice(device);
        SDL_Renderer* renderer = owner.Renderer();
        const detail::TextureLimit limit = detail::MaxTextureSize(renderer);
        HRESULT hr = D3D_OK;
        SDL_Surface* source = detail::LoadBitmapFile(path, limit, hr);
        if (!source) return hr;

        const auto fileSize = [](uint32_t asked, int own) {
            return asked == 0 || asked == static_cast<uint32_t>(D3DX_DEFAULT) ? static_cast<uint32_t>(own) : asked;
        };
        const uint32_t w = fileSize(width, source->w), h = fileSize(height, source->h);
        if (w == 0 || h == 0 || w > limit.width || h > limit.height) {
            SDL_FreeSurface(source);
            return D3DERR_INVALIDCALL;
        }
        std::vector<uint32_t> pixels;
        try {
            pixels = detail::SampleTexels(source, w, h, colorKey);
        } catch (const std::bad_alloc&) {
            SDL_FreeSurface(source);
            return E_OUTOFMEMORY;
        }
        SDL_FreeSurface(source);

        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, int(w), int(h));
        if (!texture) return D3DERR_OUTOFVIDEOMEMORY;
        if (SDL_UpdateTexture(texture, nullptr, pixels.data(), int(w) * 4) != 0) {
            SDL_DestroyTexture(texture);
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        // New SDL textures ignore alpha until told otherwise.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        // The reference device's rasteriser reads the image itself.
        std::shared_ptr<const detail::RasterImage> image;
        if (owner.Reference()) image = detail::MakeRasterImage(std::move(pixels), w, h);
        out = std::make_unique<SdlTexture>(owner, texture, w, h, std::move(image));
        return D3D_OK;
    }
};

class SdlDirectX final : public DirectX {
public:
    explicit SdlDirectX(Clock& clock) : clock_(clock) {}
    std::unique_ptr<Direct3D> Direct3DCreate() override { return std::make_unique<SdlDirect3D>(clock_); }
    std::unique_ptr<D3DX> CreateD3DX() override { return std::make_unique<SdlD3DX>(); }

private:
    Clock& clock_;
};

}  // namespace

std::unique_ptr<DirectX> CreateSdlGraphics(Clock& clock) { return std::make_unique<SdlDirectX>(clock); }

std::unique_ptr<DirectX> CreateSdlGraphics() {
    static SteadyClock clock;
    return CreateSdlGraphics(clock);
}

}  // namespace kiv::gfx
