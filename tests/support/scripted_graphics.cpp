// The scripted graphics library: the reports and failures come from a Script, every call goes to
// its log, and the only pixels are the cleared back buffer.
#include "tests/support/scripted_graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace kiv::gfx {

// Plays the part of a graphics library by keeping books instead of drawing. The DirectX object
// makes the Direct3D and D3DX objects, Direct3D makes devices, and D3DX makes textures and fonts
// for a device; all of them hold the same Script and adjust its object counts. A call that can
// fail first asks Injected, applies its own rules only if that gave D3D_OK, and then logs the
// final result through Record. The scene flag and the pixels live in a DeviceState that the device
// owns and its fonts merely observe, so a font can tell when its device is gone.
ScriptedAdapter ScriptedAdapter::Named(const std::string& name, std::vector<DisplayMode> modes, bool hal) {
    ScriptedAdapter a;
    std::memcpy(a.description, name.data(), std::min(name.size(), sizeof a.description));
    a.modes = std::move(modes);
    a.hal = hal;
    return a;
}

// The text comes before the numbers whatever its place in the real call: text "a.bmp" with args 1
// and 2 gives "Name(a.bmp,1,2)". The result, the present parameters and the vertices are left out,
// so a failed call reads like a successful one.
std::string ScriptedCall::Describe() const {
    if (args.empty() && text.empty()) return name;
    std::string s = name + "(";
    // Puts a comma before every argument but the first, whether that first one is the text or a
    // number.
    bool first = true;
    if (!text.empty()) {
        s += text;
        first = false;
    }
    for (int64_t a : args) {
        if (!first) s += ",";
        s += std::to_string(a);
        first = false;
    }
    return s + ")";
}

// Keeps one entry per name: a second Fail for the same name replaces the first together with
// whatever was left of its counts.
void Script::Fail(const std::string& name, HRESULT hr, int times, int skip) { failures_[name] = {hr, times, skip}; }

// Uses up skips first, then failures. After Fail("Present", hr, 2, 1) the first Present passes,
// the second and third return hr, and the fourth passes because the entry is gone.
HRESULT Script::Injected(const std::string& name) {
    // Runs before the lookup because the callback may itself call Fail or ClearFailures: a failure
    // set there already applies to this call, and no iterator is held that an erase could
    // invalidate.
    if (onCall) onCall(name);
    auto it = failures_.find(name);
    if (it == failures_.end()) return D3D_OK;
    Failure& f = it->second;
    if (f.skip > 0) {
        --f.skip;
        return D3D_OK;
    }
    // Copied out because the erase below destroys the entry that f refers to.
    const HRESULT hr = f.hr;
    // A negative count is not counted down, so such an entry stays until ClearFailures or another
    // Fail for that name.
    if (f.times > 0 && --f.times == 0) failures_.erase(it);
    return hr;
}

// The reference points into the log vector, so it holds only until the next Record or ClearLog.
// Callers fill in text, vertices or present at once, before anything else can be logged.
ScriptedCall& Script::Record(std::string name, std::vector<int64_t> args, HRESULT result) {
    ScriptedCall c;
    c.name = std::move(name);
    c.args = std::move(args);
    c.result = result;
    log.push_back(std::move(c));
    return log.back();
}

namespace {

// An empty group takes every call; a group name not known here takes none, so a misspelt one
// yields an empty list rather than an error.
bool InGroup(const std::string& name, const std::string& group) {
    if (group.empty()) return true;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (group == "Lifetime") return name.rfind("Create", 0) == 0 || name.rfind("Release", 0) == 0;
    if (group == "Device") {
        // "Device" is defined by exclusion: a call logged under a new name belongs to it unless
        // the name is added here. "ReadBackBuffer" therefore counts as a device call too.
        static const std::set<std::string> notDevice = {"CreateDx",
                                                        "ReleaseDx",
                                                        "CreateD3D",
                                                        "ReleaseD3D",
                                                        "CreateD3DX",
                                                        "ReleaseD3DX",
                                                        "GetAdapterCount",
                                                        "GetAdapterIdentifier",
                                                        "GetAdapterModeCount",
                                                        "EnumAdapterModes",
                                                        "GetAdapterDisplayMode",
                                                        "CheckDeviceType",
                                                        "GetDeviceCaps"};
        return notDevice.count(name) == 0;
    }
    return false;
}

}  // namespace

std::vector<std::string> Script::Names(const std::string& group) const {
    std::vector<std::string> out;
    for (const ScriptedCall& c : log)
        if (InGroup(c.name, group)) out.push_back(c.name);
    return out;
}

std::vector<std::string> Script::Described(const std::string& group) const {
    std::vector<std::string> out;
    for (const ScriptedCall& c : log)
        if (InGroup(c.name, group)) out.push_back(c.Describe());
    return out;
}

int Script::Count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const ScriptedCall& c) { return c.name == name; }));
}

// Searches from the newest entry back. The pointer goes into the log, so it must not be kept
// across a further logged call or ClearLog.
const ScriptedCall* Script::Last(const std::string& name) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

namespace {

using ScriptPtr = std::shared_ptr<Script>;

// What a device shares with the textures and fonts made for it: they may outlive it.
struct DeviceState {
    // Set by a successful BeginScene and cleared by a successful EndScene; drawing is refused
    // while it is false.
    bool inScene = false;
    uint32_t width = 0, height = 0;
    // Row by row, width * height ARGB words. Only Clear changes them after creation; draws leave
    // them alone.
    std::vector<uint32_t> pixels;
};

class ScriptedTexture : public Texture {
public:
    ScriptedTexture(ScriptPtr s, uint32_t w, uint32_t h) : s_(std::move(s)), w_(w), h_(h) {
        // The serial number is the running count of textures created, raised first so that
        // numbering starts at 1 and 0 can mean no texture. That count does not drop on release, so
        // a number is not given out twice within one script unless a test resets it.
        id_ = ++s_->created.textures;
        ++s_->live.textures;
    }
    ~ScriptedTexture() override {
        --s_->live.textures;
        s_->Record("ReleaseTexture", {id_});
    }
    uint32_t Width() const override { return w_; }
    uint32_t Height() const override { return h_; }
    int64_t Id() const { return id_; }

private:
    ScriptPtr s_;
    uint32_t w_, h_;
    int64_t id_ = 0;
};

class ScriptedFont : public Font {
public:
    ScriptedFont(ScriptPtr s, std::weak_ptr<DeviceState> dev) : s_(std::move(s)), dev_(std::move(dev)) {
        ++s_->created.fonts;
        ++s_->live.fonts;
    }
    ~ScriptedFont() override {
        --s_->live.fonts;
        s_->Record("ReleaseFont");
    }
    // Nothing is rendered; the call is only checked and logged, text included, even when it fails.
    HRESULT DrawText(const std::string& text, const Rect& r, uint32_t format, uint32_t argb) override {
        HRESULT hr = s_->Injected("DrawText");
        // Locked after Injected, since onCall may release the device. A font whose device is gone
        // gets an empty pointer here and answers D3DERR_INVALIDCALL.
        auto dev = dev_.lock();
        if (hr == D3D_OK && (!dev || !dev->inScene)) hr = D3DERR_INVALIDCALL;
        s_->Record("DrawText", {r.left, r.top, r.right, r.bottom, format, argb}, hr).text = text;
        return hr;
    }

private:
    ScriptPtr s_;
    // Weak, so that a font that outlives its device does not keep the state alive and can notice
    // the loss.
    std::weak_ptr<DeviceState> dev_;
};

class ScriptedDevice : public Device {
public:
    ScriptedDevice(ScriptPtr s, uint32_t w, uint32_t h) : s_(std::move(s)), state_(std::make_shared<DeviceState>()) {
        state_->width = w;
        state_->height = h;
        // Widened to size_t before multiplying, so a large size does not wrap in 32 bits. The
        // buffer starts as zeros until the first Clear of the target.
        state_->pixels.assign(size_t(w) * h, 0);
        ++s_->created.devices;
        ++s_->live.devices;
    }
    ~ScriptedDevice() override {
        --s_->live.devices;
        s_->Record("ReleaseDevice");
    }
    std::weak_ptr<DeviceState> State() const { return state_; }

    HRESULT SetVertexShader(uint32_t fvf) override { return Simple("SetVertexShader", {fvf}); }
    HRESULT SetRenderState(int32_t state, int32_t value) override { return Simple("SetRenderState", {state, value}); }
    HRESULT Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
        // The log holds whole numbers, so depth is stored in thousandths: 1.0 becomes 1000 and 0.5
        // becomes 500.
        const HRESULT hr = Simple("Clear", {flags, argb, std::llround(double(z) * 1000), stencil});
        // The colour is stored just when the call succeeds and the target flag is set; clearing
        // only depth or stencil keeps the pixels.
        if (hr == D3D_OK && (flags & D3DCLEAR_TARGET)) std::fill(state_->pixels.begin(), state_->pixels.end(), argb);
        return hr;
    }
    // The scene opens only on success. An injected failure leaves the flag as it was, and an
    // injected code takes precedence over D3DERR_INVALIDCALL.
    HRESULT BeginScene() override {
        HRESULT hr = s_->Injected("BeginScene");
        if (hr == D3D_OK && state_->inScene) hr = D3DERR_INVALIDCALL;
        if (hr == D3D_OK) state_->inScene = true;
        s_->Record("BeginScene", {}, hr);
        return hr;
    }
    // An injected failure keeps the scene open, so a following BeginScene is refused until an
    // EndScene succeeds.
    HRESULT EndScene() override {
        HRESULT hr = s_->Injected("EndScene");
        if (hr == D3D_OK && !state_->inScene) hr = D3DERR_INVALIDCALL;
        if (hr == D3D_OK) state_->inScene = false;
        s_->Record("EndScene", {}, hr);
        return hr;
    }
    HRESULT Present() override { return Simple("Present", {}); }
    HRESULT SetTexture(uint32_t stage, Texture* texture) override {
        // A null pointer and a texture of another library both come out null here, and are logged
        // and bound as 0.
        const auto* t = dynamic_cast<ScriptedTexture*>(texture);
        const HRESULT hr = Simple("SetTexture", {stage, t ? t->Id() : 0});
        // A failed call keeps the previous binding, which later draws go on reporting.
        if (hr == D3D_OK) bound_ = t ? t->Id() : 0;
        return hr;
    }
    HRESULT DrawPrimitiveUP(int32_t type, uint32_t primitiveCount, const TLVertex* vertices, uint32_t stride) override {
        HRESULT hr = s_->Injected("DrawPrimitiveUP");
        if (hr == D3D_OK && (!state_->inScene || !vertices || stride != sizeof(TLVertex))) hr = D3DERR_INVALIDCALL;
        ScriptedCall& c = s_->Record("DrawPrimitiveUP", {type, primitiveCount, stride, bound_}, hr);
        // A strip of n triangles has n + 2 vertices, so a sprite of 2 triangles stores 4. They are
        // kept even when the draw failed, but only if the pointer and stride show that they can be
        // read as TLVertex.
        if (vertices && stride == sizeof(TLVertex) && type == D3DPT_TRIANGLESTRIP)
            c.vertices.assign(vertices, vertices + primitiveCount + 2);
        return hr;
    }
    // Hands out a fresh copy that the caller owns; on failure the three outputs are not touched.
    HRESULT ReadBackBuffer(uint32_t& width, uint32_t& height, std::unique_ptr<uint32_t[]>& argb) {
        const HRESULT hr = Simple("ReadBackBuffer", {});
        if (hr != D3D_OK) return hr;
        width = state_->width;
        height = state_->height;
        argb = std::make_unique<uint32_t[]>(state_->pixels.size());
        std::copy(state_->pixels.begin(), state_->pixels.end(), argb.get());
        return hr;
    }

private:
    // The path for calls with no rule of their own: the scripted failure, if there is one, is the
    // result, and the call is logged either way.
    HRESULT Simple(const char* name, std::vector<int64_t> args) {
        const HRESULT hr = s_->Injected(name);
        s_->Record(name, std::move(args), hr);
        return hr;
    }
    ScriptPtr s_;
    std::shared_ptr<DeviceState> state_;
    // A serial number rather than a pointer, so it stays usable after the texture is released.
    // There is one for the whole device, whatever stage was passed to SetTexture.
    int64_t bound_ = 0;
};

bool ValidType(int32_t devType) { return devType == D3DDEVTYPE_HAL || devType == D3DDEVTYPE_REF; }

class ScriptedD3D : public Direct3D {
public:
    explicit ScriptedD3D(ScriptPtr s) : s_(std::move(s)) {
        ++s_->created.d3d;
        ++s_->live.d3d;
        s_->Record("CreateD3D");
    }
    ~ScriptedD3D() override {
        --s_->live.d3d;
        s_->Record("ReleaseD3D");
    }

    // The return type has no room for an error, so a failure shows to the caller as 0 adapters;
    // the code itself is found only in the log.
    uint32_t GetAdapterCount() override {
        const HRESULT hr = s_->Injected("GetAdapterCount");
        const uint32_t n = hr == D3D_OK ? uint32_t(s_->adapters.size()) : 0;
        s_->Record("GetAdapterCount", {n}, hr);
        return n;
    }
    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier& out) override {
        HRESULT hr = s_->Injected("GetAdapterIdentifier");
        if (hr == D3D_OK && !Exists(adapter)) hr = D3DERR_INVALIDCALL;
        if (hr == D3D_OK) {
            // Reset first so that nothing from an earlier answer remains; the copy below writes
            // just the 8 letters, without a terminator.
            out = AdapterIdentifier{};
            std::memcpy(out.Driver, "scripted", 8);
            // Copied as raw bytes, not as a string, so zero bytes in the middle or a missing
            // terminator reach the caller unchanged.
            std::memcpy(out.Description, s_->adapters[adapter].description, sizeof out.Description);
        }
        s_->Record("GetAdapterIdentifier", {adapter, flags}, hr);
        return hr;
    }
    uint32_t GetAdapterModeCount(uint32_t adapter) override {
        const HRESULT hr = s_->Injected("GetAdapterModeCount");
        const uint32_t n = hr == D3D_OK && Exists(adapter) ? uint32_t(s_->adapters[adapter].modes.size()) : 0;
        s_->Record("GetAdapterModeCount", {adapter, n}, hr);
        return n;
    }
    HRESULT EnumAdapterModes(uint32_t adapter, uint32_t mode, DisplayMode& out) override {
        HRESULT hr = s_->Injected("EnumAdapterModes");
        // Exists is tested first because the mode test indexes the adapter list.
        if (hr == D3D_OK && (!Exists(adapter) || mode >= s_->adapters[adapter].modes.size())) hr = D3DERR_INVALIDCALL;
        if (hr == D3D_OK) out = s_->adapters[adapter].modes[mode];
        s_->Record("EnumAdapterModes", {adapter, mode}, hr);
        return hr;
    }
    HRESULT GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) override {
        HRESULT hr = s_->Injected("GetAdapterDisplayMode");
        if (hr == D3D_OK && !Exists(adapter)) hr = D3DERR_INVALIDCALL;
        if (hr == D3D_OK) out = s_->adapters[adapter].desktop;
        s_->Record("GetAdapterDisplayMode", {adapter}, hr);
        return hr;
    }
    HRESULT CheckDeviceType(uint32_t adapter, int32_t devType, int32_t displayFormat, int32_t backBufferFormat,
                            int32_t windowed) override {
        HRESULT hr = s_->Injected("CheckDeviceType");
        if (hr == D3D_OK && (!Exists(adapter) || !ValidType(devType))) hr = D3DERR_INVALIDCALL;
        // The index is in range here: hr would no longer be D3D_OK for an unknown adapter.
        if (hr == D3D_OK && devType == D3DDEVTYPE_HAL && !s_->adapters[adapter].hal) hr = D3DERR_NOTAVAILABLE;
        // Asked last, so checkFails sees only calls that would otherwise succeed. It is given the
        // display format, not the back buffer format.
        if (hr == D3D_OK && s_->checkFails && s_->checkFails(adapter, devType, displayFormat)) hr = D3DERR_NOTAVAILABLE;
        s_->Record("CheckDeviceType", {adapter, devType, displayFormat, backBufferFormat, windowed}, hr);
        return hr;
    }
    HRESULT GetDeviceCaps(uint32_t adapter, int32_t devType) override {
        HRESULT hr = s_->Injected("GetDeviceCaps");
        if (hr == D3D_OK && (!Exists(adapter) || !ValidType(devType))) hr = D3DERR_INVALIDCALL;
        if (hr == D3D_OK && devType == D3DDEVTYPE_HAL && !s_->adapters[adapter].hal) hr = D3DERR_NOTAVAILABLE;
        s_->Record("GetDeviceCaps", {adapter, devType}, hr);
        return hr;
    }
    HRESULT CreateDevice(uint32_t adapter, int32_t devType, NativeWindow focusWindow, uint32_t behavior,
                         PresentParameters& params, std::unique_ptr<Device>& out) override {
        HRESULT hr = s_->Injected("CreateDevice");
        if (hr == D3D_OK && (!Exists(adapter) || !ValidType(devType))) hr = D3DERR_INVALIDCALL;
        if (hr == D3D_OK && devType == D3DDEVTYPE_HAL && !s_->adapters[adapter].hal) hr = D3DERR_NOTAVAILABLE;
        // Copied before the sizes are filled in, so the log shows what the caller asked for. With
        // width 0 and height 600 the device becomes 640 x 600 by default, while the logged width
        // stays 0.
        const PresentParameters asked = params;
        if (hr == D3D_OK) {
            // As the real library does, a zero size takes the window's client size and is written back.
            if (params.BackBufferWidth == 0) params.BackBufferWidth = s_->windowClientWidth;
            if (params.BackBufferHeight == 0) params.BackBufferHeight = s_->windowClientHeight;
        }
        ScriptedCall& c = s_->Record("CreateDevice", {adapter, devType, behavior, focusWindow != nullptr}, hr);
        c.present = asked;
        // The new device is built before out lets go of an old one, so replacing a device logs
        // "CreateDevice" before "ReleaseDevice" and both count as live for a moment.
        if (hr == D3D_OK) out = std::make_unique<ScriptedDevice>(s_, params.BackBufferWidth, params.BackBufferHeight);
        return hr;
    }

private:
    bool Exists(uint32_t adapter) const { return adapter < s_->adapters.size(); }
    ScriptPtr s_;
};

// The size in a BMP file's header, if the file is one.
bool BmpSize(const std::string& path, uint32_t& w, uint32_t& h) {
    std::ifstream f(path, std::ios::binary);
    // 26 bytes reach just past the height field; a shorter file fails the read and is not taken
    // for a bitmap.
    unsigned char hdr[26] = {};
    if (!f.read(reinterpret_cast<char*>(hdr), sizeof hdr) || hdr[0] != 'B' || hdr[1] != 'M') return false;
    // Builds a little-endian number: bytes 80 02 00 00 (hex) give 128 + 2 * 256 = 640. Each byte
    // is made unsigned before shifting so that a high top byte does not overflow int.
    auto le32 = [&](int at) {
        return int32_t(uint32_t(hdr[at]) | uint32_t(hdr[at + 1]) << 8 | uint32_t(hdr[at + 2]) << 16 |
                       uint32_t(hdr[at + 3]) << 24);
    };
    const int32_t bw = le32(18), bh = le32(22);
    // INT32_MIN is refused because the negation below would overflow. Other negative heights are
    // valid: they mark a bitmap stored top row first.
    if (bw <= 0 || bh == 0 || bh == INT32_MIN) return false;
    w = uint32_t(bw);
    h = uint32_t(bh < 0 ? -bh : bh);
    return true;
}

class ScriptedD3DX : public D3DX {
public:
    explicit ScriptedD3DX(ScriptPtr s) : s_(std::move(s)) {
        ++s_->created.d3dx;
        ++s_->live.d3dx;
        s_->Record("CreateD3DX");
    }
    ~ScriptedD3DX() override {
        --s_->live.d3dx;
        s_->Record("ReleaseD3DX");
    }

    HRESULT CreateTextureFromFileEx(Device& device, const std::string& path, uint32_t width, uint32_t height,
                                    int32_t mipLevels, uint32_t usage, int32_t format, int32_t pool, uint32_t filter,
                                    uint32_t mipFilter, uint32_t colorKey, std::unique_ptr<Texture>& out) override {
        uint32_t w = 0, h = 0;
        HRESULT hr = Load("CreateTextureFromFileEx", device, path, w, h);
        const uint32_t deflt = uint32_t(D3DX_DEFAULT);
        // 0 and D3DX_DEFAULT keep the size Load found. For a 200 x 100 file, width 256 with height
        // 0 makes a 256 x 100 texture; the log keeps the values as passed.
        if (width != 0 && width != deflt) w = width;
        if (height != 0 && height != deflt) h = height;
        ScriptedCall& c = s_->Record("CreateTextureFromFileEx",
                                     {width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey}, hr);
        c.text = path;
        if (hr == D3D_OK) out = std::make_unique<ScriptedTexture>(s_, w, h);
        return hr;
    }
    HRESULT CreateTextureFromFile(Device& device, const std::string& path, std::unique_ptr<Texture>& out) override {
        uint32_t w = 0, h = 0;
        const HRESULT hr = Load("CreateTextureFromFile", device, path, w, h);
        s_->Record("CreateTextureFromFile", {}, hr).text = path;
        if (hr == D3D_OK) out = std::make_unique<ScriptedTexture>(s_, w, h);
        return hr;
    }
    HRESULT CreateFont(Device& device, const FontHandle& font, std::unique_ptr<Font>& out) override {
        HRESULT hr = s_->Injected("CreateFont");
        auto* dev = dynamic_cast<ScriptedDevice*>(&device);
        if (hr == D3D_OK && !dev) hr = D3DERR_INVALIDCALL;
        // Points are logged in ten-thousandths, so 8.25 becomes 82500 and fractions survive in a
        // whole number.
        s_->Record("CreateFont", {std::llround(font.points * 10000)}, hr).text = font.file;
        // dev cannot be null here, since a foreign device has already turned hr into a failure.
        if (hr == D3D_OK) out = std::make_unique<ScriptedFont>(s_, dev->State());
        return hr;
    }

private:
    // Shared first half of both texture calls: decides the result and the size but does not log,
    // so each caller must Record under the same name.
    HRESULT Load(const char* name, Device& device, const std::string& path, uint32_t& w, uint32_t& h) {
        HRESULT hr = s_->Injected(name);
        if (hr == D3D_OK && !dynamic_cast<ScriptedDevice*>(&device)) hr = D3DERR_INVALIDCALL;
        const bool exists = s_->fileExists ? s_->fileExists(path) : std::filesystem::is_regular_file(path);
        if (hr == D3D_OK && !exists) hr = E_FILENOTFOUND;
        // A path that fileExists vouches for need not be on disk: when no bitmap header can be
        // read, the texture becomes a square of the default size.
        if (!BmpSize(path, w, h)) w = h = s_->defaultTextureSize;
        return hr;
    }
    ScriptPtr s_;
};

class ScriptedDx : public DirectX {
public:
    explicit ScriptedDx(ScriptPtr s) : s_(std::move(s)) {
        ++s_->created.dx;
        ++s_->live.dx;
        s_->Record("CreateDx");
    }
    ~ScriptedDx() override {
        --s_->live.dx;
        s_->Record("ReleaseDx");
    }
    std::unique_ptr<Direct3D> Direct3DCreate() override {
        // The flag is tested first, so with noDirect3D set neither onCall runs nor an injected
        // failure is used up. The log entry "CreateD3D" comes from the object's constructor.
        if (s_->noDirect3D || s_->Injected("Direct3DCreate") != D3D_OK) return nullptr;
        return std::make_unique<ScriptedD3D>(s_);
    }
    std::unique_ptr<D3DX> CreateD3DX() override {
        if (s_->noD3DX || s_->Injected("CreateD3DX") != D3D_OK) return nullptr;
        return std::make_unique<ScriptedD3DX>(s_);
    }

private:
    ScriptPtr s_;
};

}  // namespace

HRESULT ReadScriptedBackBuffer(Device& device, uint32_t& width, uint32_t& height, std::unique_ptr<uint32_t[]>& argb) {
    auto* scripted = dynamic_cast<ScriptedDevice*>(&device);
    return scripted ? scripted->ReadBackBuffer(width, height, argb) : D3DERR_INVALIDCALL;
}

// The script must not be null: the constructor counts and logs through it at once. Callers keep
// their own shared pointer to read the log after the library is released.
std::unique_ptr<DirectX> CreateScriptedGraphics(std::shared_ptr<Script> script) {
    return std::make_unique<ScriptedDx>(std::move(script));
}

}  // namespace kiv::gfx
