#include "app/GameTime.h"

#include "engine/base/Clock.h"

int getTime() { return static_cast<int>(engine::clock::nowSeconds()); }
