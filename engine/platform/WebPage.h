// The browser build's side of the page (web/page/): what the entry point and the engine ask of
// it. Only the browser build compiles the Web*.cpp files of this folder.
#pragma once

namespace engine::web {

int finished(int status);  // A script's run is over: once its save has reached the browser's storage, the page prints "# exit N"; returns status

}  // namespace engine::web
