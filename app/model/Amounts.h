// Gold, experience and stock counts grow by adding; at the largest int they stay there instead
// of wrapping to a negative balance that would then be saved.
#pragma once

int addAmount(int held, int amount);  // held + amount, saturated to the int range
int scaledAmount(int level, int perLevel, int base);  // level x perLevel + base, saturated likewise
