#pragma once
// The three-state mark of a check box: what a category's selection looks like.

namespace kelvra {

enum class CheckState { off, mixed, on };

} // namespace kelvra
