// The first position of a toolkit window: centred in the screen's usable area, frame included.
#include "platform/sdl/window_place.h"

#include <algorithm>

namespace kiv {
namespace {

// One axis: the usable span from `start`, `length` long; the frame's widths before and after the
// client; the part to keep on screen from keepStart, keepLength long (0: none). Gives the client's start.
int32_t PlaceAxis(int32_t start, int32_t length, int32_t before, int32_t client, int32_t after, int32_t keepStart,
                  int32_t keepLength) {
    const int32_t outer = before + client + after;
    if (outer <= length) return start + (length - outer) / 2 + before;
    int32_t outerStart = start;
    if (keepLength > 0) {
        const int32_t keepEnd = outerStart + before + keepStart + keepLength;
        if (keepEnd > start + length) outerStart -= keepEnd - (start + length);
        if (outerStart + before + keepStart < start) outerStart = start - before - keepStart;
    }
    return outerStart + before;
}

}  // namespace

ScreenPoint PlaceWindow(const ScreenRect& usable, int32_t clientWidth, int32_t clientHeight, const FrameExtents& frame,
                        const ScreenRect& keep) {
    const bool anyKeep = keep.width > 0 && keep.height > 0;
    return {PlaceAxis(usable.x, usable.width, frame.left, clientWidth, frame.right, keep.x, anyKeep ? keep.width : 0),
            PlaceAxis(usable.y, usable.height, frame.top, clientHeight, frame.bottom, keep.y,
                      anyKeep ? keep.height : 0)};
}

ClientSize FitWindow(const ScreenRect& usable, int32_t clientWidth, int32_t clientHeight, const FrameExtents& frame) {
    const int64_t roomW = std::max<int64_t>(1, int64_t{usable.width} - frame.left - frame.right);
    const int64_t roomH = std::max<int64_t>(1, int64_t{usable.height} - frame.top - frame.bottom);
    if (clientWidth <= 0 || clientHeight <= 0 || (clientWidth <= roomW && clientHeight <= roomH))
        return {clientWidth, clientHeight};
    // The side that binds first takes the whole room; the other follows the ratio.
    int64_t w = roomW, h = roomW * clientHeight / clientWidth;
    if (roomW * clientHeight > roomH * clientWidth) {
        h = roomH;
        w = roomH * clientWidth / clientHeight;
    }
    return {static_cast<int32_t>(std::max<int64_t>(1, w)), static_cast<int32_t>(std::max<int64_t>(1, h))};
}

}  // namespace kiv
