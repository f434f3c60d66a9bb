#pragma once
// A part of a window that can be made inert while something covers it: it then takes no
// clicks or keys and is hidden from assistive technology, so a screen reader offers only
// what lies over it. Main thread only.

#include <QWidget>

namespace kelvra {

class InertArea : public QWidget {
    Q_OBJECT
public:
    explicit InertArea(QWidget* parent = nullptr);

    void setInert(bool inert);
    bool isInert() const { return inert_; }

private:
    bool inert_ = false;
};

} // namespace kelvra
