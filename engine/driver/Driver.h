// The scripted driver: plays the game from a script instead of a person, headless, on the
// virtual clock, so that a script gives the same output on every run and every machine.
// One command a line; see `torqal --help` for the list.
#pragma once

#include <iosfwd>
#include <string>

#include "engine/runtime/Application.h"
#include "engine/scene/Node.h"

namespace engine::driver {

int runScript(Application& app, std::istream& script, std::ostream& out,
              std::ostream& err);                       // Run every command; 0, or 2 on a bad line
std::string describeNode(Node& node, int depth);        // One `tree` line for a node
std::string formatNumber(double value);                 // At most three decimals, no trailing zeros
std::string commandHelp();                              // The command list for --help

}  // namespace engine::driver
