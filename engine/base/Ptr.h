// The one smart pointer of the engine: reference counting through std::shared_ptr.
// Nobody retains or releases by hand; a parent holds its children, lists hold their entities.
#pragma once

#include <memory>

namespace engine {

template <class T>
using Ptr = std::shared_ptr<T>;

template <class T>
using WeakPtr = std::weak_ptr<T>;

}  // namespace engine
