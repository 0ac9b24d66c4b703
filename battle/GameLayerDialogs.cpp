#include "battle/GameLayer.h"

// Placeholders until the pause dialog and the shops are built: the taps are taken and nothing
// happens, so the battle never waits for a dialog that is not there.
