// Device enumeration: the adapter, renderer and display-mode lists of the setup window.
#include "render/kiv.h"
