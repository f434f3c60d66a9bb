#pragma once
// The space lens screen: the intro with the folder chooser, the progress screen while the
// model measures, then the measured tree folder by folder (crumbs, a list and a chart of
// bubbles that share the hover) with revealing and moving entries to the Trash. Everything
// lasting lives in the LensModel (owned by AppState); the screen keeps only the hover and the
// entry waiting for confirmation, and is rebuilt on every module switch. The model's
// operations run as tasks nobody waits for, so destroying the screen leaves them running.

#include "models/LensModel.h"
#include "models/ModuleID.h"
#include "ui/design/Dialog.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QHBoxLayout;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedLayout;

namespace kelvra {

class BubbleChart;
class ReportAlert;
class LensList;
class OpenPanel;

class LensView : public QWidget {
    Q_OBJECT
public:
    LensView(LensModel& model, ModuleID module = ModuleID::lens, QWidget* parent = nullptr);
    ~LensView() override;

    // What "Hiện trong trình quản lý tệp" calls; the platform's reveal unless replaced.
    using Reveal = std::function<bool(const std::filesystem::path&)>;
    void setReveal(Reveal reveal) { reveal_ = std::move(reveal); }

    // Screen state: the entry under the pointer (list or chart) and the entry whose move to
    // the Trash waits for confirmation.
    const std::optional<std::string>& hovered() const { return hovered_; }
    void setHovered(std::optional<std::string> path);
    const std::optional<LensNode>& pending() const { return pending_; }

    // The feature title of the intro: "Thư mục nhà của bạn" for the home folder, else the
    // folder's name. The first crumb's text is "Thư mục nhà" for the home folder.
    static QString rootTitle(const std::filesystem::path& root);
    static QString crumbTitle(const std::filesystem::path& folder);

    // The folder chooser; it sets the model's root when the user confirms.
    void pick();
    // The context menu of an entry: reveal, and move to the Trash (after asking).
    QMenu* menu(const LensNode& node);
    // Asks whether to move the entry to the Trash.
    void confirmTrash(const LensNode& node);

private:
    void showPhase();
    QWidget* buildIntro();
    QWidget* buildProgress();
    QWidget* buildMap();
    void updateCrumbs();
    void updateNodes();
    void updateLoading();
    void openNode(const LensNode& node);

    LensModel& model_;
    ModuleID module_;
    Reveal reveal_;
    std::optional<std::string> hovered_;
    std::optional<LensNode> pending_;

    QStackedLayout* pages_ = nullptr;
    QWidget* page_ = nullptr;
    QScrollArea* crumbArea_ = nullptr;
    QHBoxLayout* crumbRow_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* total_ = nullptr;
    LensList* list_ = nullptr;
    BubbleChart* chart_ = nullptr;
    QPointer<OpenPanel> panel_;
    QPointer<Dialog> confirmation_;
    ReportAlert* alert_ = nullptr;
};

} // namespace kelvra
