#pragma once
// Keeping a widget, and all below it, from assistive technology: pictures that only
// decorate (the text beside them says what they show), or a part of the window while
// something covers it. Main thread only.

class QWidget;

namespace kelvra {

// Call once before the widget is first shown, since Qt keeps the interface it made first;
// later calls switch it and tell readers.
void setHiddenFromReaders(QWidget* widget, bool hidden);

} // namespace kelvra
