// The X side of the hardware probe: one GL context's renderer name.
#include "platform/x11/gl_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <memory>

namespace kiv::x11 {
namespace {

struct CloseDisplay {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, CloseDisplay>;

// The few GLX and GL entry points the probe needs, with the types of <GL/glx.h>.
using GLXContext = struct GLXcontextRec*;
using ChooseVisualFn = XVisualInfo* (*)(Display*, int, int*);
using CreateContextFn = GLXContext (*)(Display*, XVisualInfo*, GLXContext, Bool);
using MakeCurrentFn = Bool (*)(Display*, XID, GLXContext);
using DestroyContextFn = void (*)(Display*, GLXContext);
using GetStringFn = const unsigned char* (*)(unsigned);
constexpr int kGlxRgba = 4, kGlxDoubleBuffer = 5;
constexpr unsigned kGlRenderer = 0x1F01;

}  // namespace

std::optional<std::string> GlRendererName() {
    // Loaded only here, in the child that asks: the game on the reference device never carries GL.
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!gl) return std::nullopt;
    const auto choose = reinterpret_cast<ChooseVisualFn>(dlsym(gl, "glXChooseVisual"));
    const auto create = reinterpret_cast<CreateContextFn>(dlsym(gl, "glXCreateContext"));
    const auto makeCurrent = reinterpret_cast<MakeCurrentFn>(dlsym(gl, "glXMakeCurrent"));
    const auto destroy = reinterpret_cast<DestroyContextFn>(dlsym(gl, "glXDestroyContext"));
    const auto getString = reinterpret_cast<GetStringFn>(dlsym(gl, "glGetString"));
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!choose || !create || !makeCurrent || !destroy || !getString || !d) return std::nullopt;
    Display* dpy = d.get();
    int attributes[] = {kGlxRgba, kGlxDoubleBuffer, None};
    XVisualInfo* visual = choose(dpy, DefaultScreen(dpy), attributes);
    if (!visual) return std::nullopt;
    std::optional<std::string> name;
    if (GLXContext context = create(dpy, visual, nullptr, True)) {
        // A small window that is never shown: a context draws only once it is current somewhere.
        XSetWindowAttributes a{};
        a.colormap = XCreateColormap(dpy, RootWindow(dpy, visual->screen), visual->visual, AllocNone);
        const Window w = XCreateWindow(dpy, RootWindow(dpy, visual->screen), 0, 0, 16, 16, 0, visual->depth,
                                       InputOutput, visual->visual, CWColormap, &a);
        if (makeCurrent(dpy, w, context)) {
            const unsigned char* text = getString(kGlRenderer);
            name = text ? reinterpret_cast<const char*>(text) : "";
            makeCurrent(dpy, None, nullptr);
        }
        destroy(dpy, context);
        XDestroyWindow(dpy, w);
        XFreeColormap(dpy, a.colormap);
    }
    XFree(visual);
    return name;
}

}  // namespace kiv::x11
