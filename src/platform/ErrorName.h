#pragma once
// The system's own short name for an error number, for messages that have no text of their
// own for it. Safe from any thread.

namespace kelvra::Platform {

// "EDQUOT" for EDQUOT; nullptr when the system has no name for the number. Static storage.
const char* errorName(int error);

} // namespace kelvra::Platform
