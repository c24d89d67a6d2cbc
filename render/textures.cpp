// The texture table and the loading of one texture from a bitmap file.
#include "render/textures.h"

#include <string>

#include "core/convert.h"
#include "core/error.h"
#include "render/cls_kiv.h"
#include "render/render_errors.h"

namespace kiv {

// Turns bitmap files into textures and guards the table that owns them. Each row here describes
// the file for the table entry one higher, so row 0 (the paddle) belongs to entry 1.
// GenerateTexture loads through the device and the utility object, both of which must exist first,
// and translates failure codes into errors that name the file.
const std::array<TextureFile, 4> kTextureFiles = {{
    {"/Bitmaps/Paddle.bmp", 64, 16, -1},
    {"/Bitmaps/Background.bmp", 512, 512, 0},
    {"/Bitmaps/Brick.bmp", 32, 32, 0},
    {"/Bitmaps/Ball.bmp", 16, 16, -1},
}};

std::unique_ptr<gfx::Texture>& TextureTable::operator()(int32_t i) {
    // The sign test comes first, so a negative i never reaches the size_t cast below, where it
    // would become a huge index. With five entries, 4 passes and 5 raises.
    if (i < 0 || i >= static_cast<int32_t>(Entries.size()))
        Raise(err::SubscriptOutOfRange, "Subscript out of range: texture " + ToText(i));
    return Entries[static_cast<size_t>(i)];
}

void ReleaseTextures(TextureTable& Textures) {
    // Starts at 1 because entry 0 holds no sprite. Resetting an empty entry does nothing, so a
    // second call is harmless.
    for (int32_t i = 1; i <= 4; ++i) Textures(i).reset();
}

void ClsKiv::GenerateTexture(std::unique_ptr<gfx::Texture>& Surface, const std::string& Filepath, int16_t W, int16_t H,
                             int16_t ColorKey) {
    gfx::Device& device = RequireDevice(D3DDevice);
    if (!D3DX) Raise(err::ObjectNotSet, "Object variable not set: the utility object");
    std::unique_ptr<gfx::Texture> texture;
    gfx::HRESULT hr;
    // W and H count only on this branch: the paddle is scaled to 64 x 16, while the 512 x 512 of
    // the background row is ignored.
    if (ColorKey == -1) {
        // Scaled with point sampling; opaque black becomes transparent black.
        hr = D3DX->CreateTextureFromFileEx(device, Filepath, static_cast<uint32_t>(int32_t{W}),
                                           static_cast<uint32_t>(int32_t{H}), gfx::D3DX_DEFAULT, 0, gfx::D3DFMT_UNKNOWN,
                                           gfx::D3DPOOL_MANAGED, gfx::D3DX_FILTER_POINT, gfx::D3DX_FILTER_POINT,
                                           0xFF000000u, texture);
    } else {
        hr = D3DX->CreateTextureFromFile(device, Filepath, texture);
    }
    // The player needs to know which file is at fault.
    if (hr == gfx::E_FILENOTFOUND) Raise(err::FileNotFound, "File not found: " + Filepath);
    if (hr == gfx::E_ACCESSDENIED) Raise(err::PermissionDenied, "Permission denied: " + Filepath);
    if (hr == gfx::E_NOTREGULARFILE)
        Raise(err::PathFileAccess, "Path/File access error: " + Filepath + " is not a regular file");
    if (hr == gfx::D3DXERR_INVALIDDATA) Raise(err::InvalidPicture, "Invalid picture: " + Filepath);
    if (hr == gfx::E_FILETOOLARGE)
        Raise(err::InvalidPicture, "Invalid picture: " + Filepath + " has more pixels than " +
                                       ToText(int64_t{gfx::kMaxBitmapSquare}) + " x " +
                                       ToText(int64_t{gfx::kMaxBitmapSquare}));
    if (hr == gfx::E_OUTOFMEMORY) Raise(err::OutOfMemory, "Out of memory: not enough memory to load " + Filepath);
    // Takes the failures not matched above, so it has to stay after them.
    ThrowIfFailed(hr, "loading the texture " + Filepath);
    if (!texture) Raise(err::InvalidPicture, "Invalid picture: " + Filepath);
    // Surface changes only here, once everything has succeeded; an error raised earlier leaves its
    // previous texture in place. The move releases that previous texture.
    Surface = std::move(texture);
}

}  // namespace kiv
