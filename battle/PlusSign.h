// The "+" in front of a gold amount: a coin's number and the number rising at the gold box say
// what they add. The number fonts start at '0', so the sign is a picture of its own, in the
// style of "shuziziti.png", set just left of the label's first digit and scaled with it.
#pragma once

#include "engine/text/Labels.h"

void AddPlusSign(engine::CharMapLabel& label);

// How far the sign reaches left of the label's box, in the label's units (its 30-unit picture
// less the 3 it is tucked into the first digit's blank side).
inline constexpr float kPlusSignReach = 27;
