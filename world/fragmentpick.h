#pragma once

#include "engine/commonmath.h"

#include <cstddef>

// Picks one pair of a message-fragment table of count pairs. The random
// draw can land on count itself; that edge folds into the last pair.
// -1 when the table holds no pair.
int PickFragmentPair(CommonMath& math, size_t count);
