#pragma once
// Values read once and replaced only by tests, whose references may still be held elsewhere
// (another thread included): each value made is kept until the process ends, owned rather
// than leaked. The caller serialises calls for one type.

#include <deque>
#include <memory>
#include <utility>

namespace kelvra {

template <typename T>
T* keepForever(T value)
{
    // Never destroyed: a thread may still read a value while the process exits.
    static auto* all = new std::deque<std::unique_ptr<T>>;
    return all->emplace_back(std::make_unique<T>(std::move(value))).get();
}

} // namespace kelvra
