// The sprite table's one failure: an index outside its slots.
#include "game/state.h"

#include "core/convert.h"
#include "core/error.h"

namespace kiv {

void SpriteTable::OutOfRange(size_t slot) {
    Raise(err::SubscriptOutOfRange, "Subscript out of range: sprite slot " + ToText(static_cast<int64_t>(slot)));
}

}  // namespace kiv
