// The document interfaces derive from the COM layer's IDispatch and pass its VARIANT.
#pragma once

#include "platform/com/dispatch.h"
