#pragma once
// The top row of every tool screen: the module's symbol in its accent colour, its title and
// one-line description, and at the right edge whatever controls the screen puts there.
// It keeps no state.

#include "models/ModuleID.h"

#include <QWidget>

class QLabel;

namespace kelvra {

class ToolHeader : public QWidget {
    Q_OBJECT
public:
    // `trailing` (may be null: no controls) is reparented into the header and shown at its
    // natural size at the right end; the header owns it from then on.
    explicit ToolHeader(ModuleID module, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    ModuleID module() const { return module_; }

    // The symbol's box is this wide for every module, so all titles start at the same x.
    static constexpr int kSymbolBox = 36;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyBlurbColour();

    ModuleID module_;
    QWidget* symbol_;
    QLabel* title_;
    QLabel* blurb_;
    QWidget* trailing_;
};

} // namespace kelvra
