#include "platform/toolkit.h"
