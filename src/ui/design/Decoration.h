#pragma once
// Pictures that only decorate (the logo, a module's emblem, a file's icon): assistive
// technology sees no element for them, since the text beside them already says what they
// show. Main thread only.

class QWidget;

namespace kelvra::Decoration {

// Call before the widget is first shown: Qt keeps the interface it made first.
void hideFromReaders(QWidget* widget);

} // namespace kelvra::Decoration
