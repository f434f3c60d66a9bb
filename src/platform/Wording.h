#pragma once
// The interface's texts name the Mac and macOS facilities in a few places; on this platform
// they say the same thing about the computer the user really has. Every user-facing text
// that may name them passes through platformWording(), so the table lives in one place
// (platform/linux/Wording.cpp).

#include <QString>

namespace kelvra::Platform {

// The text with each phrase of the table replaced by this platform's own; other text is
// returned unchanged.
QString platformWording(const QString& text);

} // namespace kelvra::Platform
