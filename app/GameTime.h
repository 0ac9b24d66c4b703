// Wall-clock seconds, the unit of every long timer of the game.
#pragma once

int getTime();  // Current wall-clock time in whole seconds since the epoch
