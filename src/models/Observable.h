#pragma once
// Field assignment for the observable models: a field with equality notifies only when the
// new value differs; a field without it (lists of records, reports) always notifies.

#include <utility>

namespace kelvra::detail {

template <typename T, typename U, typename Obj, typename Signal>
bool assignIfChanged(T& field, U&& value, Obj* object, Signal signal)
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    (object->*signal)();
    return true;
}

template <typename T, typename U, typename Obj, typename Signal>
void assignAlways(T& field, U&& value, Obj* object, Signal signal)
{
    field = std::forward<U>(value);
    (object->*signal)();
}

} // namespace kelvra::detail
