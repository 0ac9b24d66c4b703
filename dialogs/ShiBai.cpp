#include "dialogs/ShiBai.h"

// Placeholder until the dialog is built.
engine::Ptr<ShiBai> ShiBai::create() { return engine::createNode<ShiBai>(); }
