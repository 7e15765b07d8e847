#pragma once
// The log lives in engine/log; this name is kept for code that includes it through core.
#include "engine/log/log.h"
