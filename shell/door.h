#pragma once
// Knocking at a door: a call upward through a std::function entry that start-up fills. An
// empty entry is skipped (a value-returning call then gives the value type's default).
#include <functional>
#include <type_traits>
#include <utility>

namespace shell {

template <class R, class... P, class... A>
R Knock(const std::function<R(P...)>& door, A&&... args)
{
    if (door)
        return door(std::forward<A>(args)...);
    if constexpr (!std::is_void_v<R>)
        return R{};
}

} // namespace shell
