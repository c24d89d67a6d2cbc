// ClsKiv's text and frame counter: the one font, status lines drawn over the frame, and the
// frames counted per sample of at least a second.
#include <cmath>
#include <string>

#include "core/clock.h"
#include "core/convert.h"
#include "core/error.h"
#include "platform/toolkit.h"
#include "render/cls_kiv.h"
#include "render/render_errors.h"
#include "render/status_lines.h"

namespace kiv {
namespace {

constexpr uint32_t kTextColor = 0xFFCCCCFF;
constexpr int64_t kFixedOne = 10000;  // the font size's four decimals

// Characters, not bytes: a UTF-8 sequence counts once.
int64_t CharacterCount(const std::string& text) {
    int64_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

void ClsKiv::SetFont(const std::string& StrName, int16_t IntSize) {
    if (!FontObj) FontObj = std::make_unique<FontObject>();
    FontObj->SetName(StrName);
    FontObj->SetSize(IntSize);
    FontIface = FontObj->NativeHandle();
    gfx::Device& device = RequireDevice(D3DDevice);
    if (!D3DX) Raise(err::ObjectNotSet, "Object variable not set: the utility object");
    std::unique_ptr<gfx::Font> font;
    ThrowIfFailed(D3DX->CreateFont(device, FontIface, font), "D3DXCreateFont");
    if (!font) Raise(gfx::E_FAIL, "D3DXCreateFont returned no font");
    TextFont = std::move(font);
}

void ClsKiv::DrawText(int16_t X, int16_t Y, const std::string& StrText, int32_t TextMode) {
    if (!FontObj) FontObj = std::make_unique<FontObject>();
    // The point size is used as a count of pixels: two sizes high, one size per character wide,
    // the right edge counted from the screen's left edge.
    const int64_t size = std::llround(FontObj->Size() * kFixedOne);
    TextRect.top = Y;
    TextRect.left = X;
    TextRect.bottom = ToInt32(static_cast<double>(int64_t{Y} * kFixedOne + 2 * size) / kFixedOne);
    TextRect.right = ToInt32(static_cast<double>(CharacterCount(StrText) * size) / kFixedOne);
    if (!TextFont) Raise(err::ObjectNotSet, "Object variable not set: the text font");
    ThrowIfFailed(TextFont->DrawText(StrText, TextRect, static_cast<uint32_t>(TextMode), kTextColor), "DrawText");
}

int32_t ClsKiv::GetFPS() {
    Clock& clock = toolkit_.GetClock();
    // Modular arithmetic on the counter's bits: the difference stays right across the counter's
    // sign change and its wrap to 0, where a signed 32-bit subtraction would overflow.
    const uint32_t elapsed = static_cast<uint32_t>(clock.TickCount()) - static_cast<uint32_t>(LastTick);
    if (elapsed >= 1000) {
        LastTick = clock.TickCount();
        FPS = FrameCount;
        FrameCount = 0;
    }
    FrameCount = CheckedInt32(int64_t{FrameCount} + 1);
    return FPS;
}

void DrawStatusLines(ClsKiv& gfx, const GameState& g) {
    const int32_t fps = gfx.GetFPS();
    for (const StatusLine& line : ComposeStatusLines(g.Level, fps, g.BlocksLeft, g.Score))
        gfx.DrawText(0, line.y, line.text, line.format);
}

}  // namespace kiv
