// The gift countdown's own plate: a pill behind its digits, tied to the chest below it by a
// strap, so that the countdown reads as the chest's and not as a second level clock. A child of
// the countdown label (drawn before its digits), it shows and hides with it.
#pragma once

#include "engine/text/Labels.h"

void AddGiftPill(engine::CharMapLabel& countdown);
