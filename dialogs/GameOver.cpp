#include "dialogs/GameOver.h"

// Placeholder until the dialog is built.
engine::Ptr<GameOver> GameOver::create() { return engine::createNode<GameOver>(); }
