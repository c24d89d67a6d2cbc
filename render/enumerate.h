// Pieces of the enumeration that the setup windows and tests share: how an adapter description
// becomes an item, which device type a renderer item names, which resolution gets selected.
#pragma once

#include <cstdint>
#include <string>

namespace kiv {

class ComboBox;

// All 512 bytes, one character each: zero bytes become spaces, bytes 128..255 are read as
// Windows-1252 and given as UTF-8.
std::string DescriptionText(const char (&description)[512]);

// The device type the selected renderer item names; an item of another text (or none) falls
// back to its position + 1.
int32_t DeviceTypeOf(const ComboBox& renderers);

// The resolution item selected after listing `count` modes: the seventh from the end, the first
// when there are fewer than seven, none (-1) when there are none.
int32_t ResolutionSelection(int32_t count);

}  // namespace kiv
