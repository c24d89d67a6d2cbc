// A graphics library for tests: adapters, modes and failures are injected, every call is logged,
// and live objects are counted. No SDL, no window, nothing drawn but the clear colour.
//
//   auto script = std::make_shared<gfx::Script>();
//   script->adapters.push_back(gfx::ScriptedAdapter::Named("Test Adapter", {{640, 480, 60, gfx::D3DFMT_X8R8G8B8}}));
//   script->Fail("Present", gfx::D3DERR_DEVICELOST, 1);     // the next Present fails once
//   ClsKiv Gfx(tk, [script] { return gfx::CreateScriptedGraphics(script); }, modes);
//   ... run the code under test ...
//   EXPECT_EQ(script->Names("Device"), (std::vector<std::string>{"CreateDevice", "SetVertexShader", ...}));
//   EXPECT_EQ(script->live.d3d, 0);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace kiv::gfx {

struct ScriptedAdapter {
    // The identifier's Description, all 512 bytes as the library hands them (any bytes at all).
    char description[512] = {};
    std::vector<DisplayMode> modes;
    bool hal = true;  // false: the hardware device type does not exist (GetDeviceCaps, CheckDeviceType, CreateDevice)
    DisplayMode desktop{1024, 768, 60, D3DFMT_X8R8G8B8};

    // A description of `name` padded with zero bytes.
    static ScriptedAdapter Named(const std::string& name, std::vector<DisplayMode> modes = {}, bool hal = true);
};

// One logged call. `args` holds the numeric arguments in the call's own order, `text` a string
// argument (a path, a drawn text, a font file); `result` is what the call returned.
struct ScriptedCall {
    std::string name;
    std::vector<int64_t> args;
    std::string text;
    HRESULT result = D3D_OK;
    PresentParameters present{};     // CreateDevice only
    std::vector<TLVertex> vertices;  // DrawPrimitiveUP only
    // "SetRenderState(22,1)", "Clear(1,4278190080,0)", "DrawText(Score 0,0,96,640,480,8,4294967295)", "Present".
    // A texture is named in arguments by its serial number (1 for the first created, 0 for none).
    // Arguments: CreateDevice(adapter,type,behavior,has focus window) with `present` as passed in;
    // Clear(flags,argb,z*1000,stencil); SetTexture(stage,texture); DrawPrimitiveUP(type,count,
    // stride,bound texture); CreateTextureFromFileEx(path,width,height,mipLevels,usage,format,pool,
    // filter,mipFilter,colorKey); CreateFont(file,points*10000); DrawText(text,left,top,right,bottom,
    // format,argb); ReleaseTexture(texture).
    std::string Describe() const;
};

// The shared state of one scripted library: what it reports, what fails, what happened.
// Every object the library makes keeps the script alive, so objects may outlive each other
// in any order.
//
// Rules besides the injected failures: an adapter number that does not exist gives
// D3DERR_INVALIDCALL (and a mode count of 0); the hardware type on an adapter without it gives
// D3DERR_NOTAVAILABLE from GetDeviceCaps, CheckDeviceType and CreateDevice; BeginScene inside a
// scene, EndScene outside one, and DrawPrimitiveUP or DrawText outside one give D3DERR_INVALIDCALL;
// a texture file that does not exist gives E_FILENOTFOUND.
struct Script {
    std::vector<ScriptedAdapter> adapters;

    // CheckDeviceType fails with D3DERR_NOTAVAILABLE when this says so (besides the rules below).
    std::function<bool(uint32_t adapter, int32_t devType, int32_t format)> checkFails;
    // Whether a texture file exists; by default the file system is asked. A BMP file's header
    // gives CreateTextureFromFile its size, otherwise `defaultTextureSize`.
    std::function<bool(const std::string& path)> fileExists;
    uint32_t defaultTextureSize = 256;
    // The back buffer's size when the device is created with width or height 0.
    uint32_t windowClientWidth = 640, windowClientHeight = 480;
    // Direct3DCreate / CreateD3DX return null (the library is missing); Fail("Direct3DCreate") or
    // Fail("CreateD3DX") does the same for chosen calls.
    bool noDirect3D = false, noD3DX = false;

    // Makes calls of `name` fail with `hr`: `times` calls from now (-1: every call until cleared),
    // after letting `skip` calls pass.
    void Fail(const std::string& name, HRESULT hr, int times = -1, int skip = 0);
    void ClearFailures() { failures_.clear(); }

    // Live objects, counted up on creation and down on release.
    struct Live {
        int dx = 0, d3d = 0, d3dx = 0, devices = 0, textures = 0, fonts = 0;
    } live;
    // Objects ever created.
    Live created;

    // Every call in order, including the creation and release of objects ("CreateDx", "ReleaseDx",
    // "CreateD3D", "ReleaseD3D", "CreateD3DX", "ReleaseD3DX", "CreateDevice", "ReleaseDevice",
    // "CreateTextureFromFileEx", "CreateTextureFromFile", "ReleaseTexture", "CreateFont", "ReleaseFont").
    // Calls are logged under their method's name, which is also the name Fail takes; a failing
    // call is logged too, with its result.
    std::vector<ScriptedCall> log;
    void ClearLog() { log.clear(); }
    // Runs as each call begins, with its name, before its failure is looked up or it is logged:
    // a test acts there as the player would between the program's calls. May clear the log.
    std::function<void(const std::string& name)> onCall;
    // Names of the logged calls; with a group, only that group's: "Device" (CreateDevice, every
    // device method, DrawText, texture/font creation and every release except Dx/D3D/D3DX),
    // "Lifetime" (Create*/Release* of every object).
    std::vector<std::string> Names(const std::string& group = {}) const;
    std::vector<std::string> Described(const std::string& group = {}) const;
    int Count(const std::string& name) const;
    // The last logged call of that name, or null.
    const ScriptedCall* Last(const std::string& name) const;

    // Library side: the injected failure for this call (and counts it down), or D3D_OK.
    HRESULT Injected(const std::string& name);
    // Library side: appends to the log and returns the new entry.
    ScriptedCall& Record(std::string name, std::vector<int64_t> args = {}, HRESULT result = D3D_OK);

private:
    struct Failure {
        HRESULT hr;
        int times;
        int skip;
    };
    std::map<std::string, Failure> failures_;
};

std::unique_ptr<DirectX> CreateScriptedGraphics(std::shared_ptr<Script> script);

// What the clears of a scripted device left in its back buffer, ARGB row by row (logged as
// "ReadBackBuffer"); D3DERR_INVALIDCALL for a device of another library.
HRESULT ReadScriptedBackBuffer(Device& device, uint32_t& width, uint32_t& height, std::unique_ptr<uint32_t[]>& argb);

}  // namespace kiv::gfx
