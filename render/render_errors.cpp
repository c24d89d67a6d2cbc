// Errors of the render layer that are not library result codes.
#include "render/render_errors.h"

namespace kiv {

gfx::Device& RequireDevice(const std::unique_ptr<gfx::Device>& device) {
    if (!device) Raise(err::ObjectNotSet, "Object variable not set: the graphics device");
    return *device;
}

}  // namespace kiv
