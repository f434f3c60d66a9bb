#pragma once
// The open panel of the file tools: the shredder chooses files and folders together, several
// at once; the space lens chooses one folder. Qt's own dialog (not the desktop's), because
// the desktop dialogs cannot offer files and folders in one choice.
//
// Use open() and listen to accepted(): the screen keeps running while the panel is up.

#include <QFileDialog>

#include <filesystem>
#include <vector>

namespace kelvra {

class OpenPanel : public QFileDialog {
    Q_OBJECT
public:
    enum class Choose { filesAndFolders, folder };

    // `prompt` is the confirm button's text ("Thêm", "Chọn"). Starts in `start` when given.
    OpenPanel(Choose choose, const QString& prompt, QWidget* parent = nullptr,
              const std::filesystem::path& start = {});

    Choose choose() const { return choose_; }
    // What the user chose, once accepted; in the order the panel lists them.
    std::vector<std::filesystem::path> chosen() const;

    // Files and folders: a folder selected in the list is taken as it is instead of being
    // opened, which is what Qt's dialog would do with it. A folder typed into the name field
    // and entered with Return is opened, as in every file dialog of the desktop.
    void accept() override;

private:
    void updatePrompt();

    Choose choose_;
    QString prompt_;
};

} // namespace kelvra
