#include "game/state.h"
