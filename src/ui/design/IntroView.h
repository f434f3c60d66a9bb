#pragma once
// The start screen a module shows before its first run: title and description, a few
// feature rows, the module's large picture (the assembling logo for smart, its emblem
// otherwise) and one round start button at the bottom. Keeps no state; its only effect is
// running `action` when the button is pressed.

#include "models/ModuleID.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace kelvra {

class OrbButton;

// One promise of the intro: a symbol name, a short title and a short explanation. The
// features of one screen use distinct symbols.
struct IntroFeature {
    QString symbol;
    QString title;
    QString detail;

    bool operator==(const IntroFeature&) const = default;
};

class IntroView : public QWidget {
    Q_OBJECT
public:
    // `button` is the start button's title ("Quét", ...); `action` runs on its click (may be
    // empty). Texts are shown verbatim.
    IntroView(ModuleID module, const QString& button, std::vector<IntroFeature> features,
              std::function<void()> action, QWidget* parent = nullptr);

    ModuleID module() const { return module_; }

private:
    ModuleID module_;
    std::vector<IntroFeature> features_;
    OrbButton* button_;
};

} // namespace kelvra
