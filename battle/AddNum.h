// A gold number that rises from the gold box and vanishes.
#pragma once

#include "engine/scene/Node.h"

class AddNum : public engine::Node {
public:
    const char* typeName() const override { return "AddNum"; }
};
