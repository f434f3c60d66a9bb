#include "ui/design/OpenPanel.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kelvra {

OpenPanel::OpenPanel(Choose choose, const QString& prompt, QWidget* parent, const std::filesystem::path& start)
    : QFileDialog(parent), choose_(choose), prompt_(prompt)
{
    // A window of its own that still wears the main window's dark palette.
    setAttribute(Qt::WA_WindowPropagation);
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontResolveSymlinks);
    setAcceptMode(QFileDialog::AcceptOpen);
    if (choose == Choose::folder) {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
    } else {
        setFileMode(QFileDialog::ExistingFiles);
    }
    setLabelText(QFileDialog::Accept, prompt);
    setLabelText(QFileDialog::Reject, QStringLiteral("Huỷ"));
    setWindowTitle(choose == Choose::folder ? QStringLiteral("Chọn thư mục") : QStringLiteral("Chọn tệp hoặc thư mục"));
    if (!start.empty())
        setDirectory(QFile::decodeName(start.c_str()));

    if (choose == Choose::filesAndFolders) {
        // Qt's dialog keeps its confirm button off while only folders are selected in a
        // files mode; here a selected folder is a valid choice.
        for (auto* view : findChildren<QAbstractItemView*>())
            if (view->selectionModel())
                connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                        [this] { QTimer::singleShot(0, this, &OpenPanel::updatePrompt); });
        connect(this, &QFileDialog::currentChanged, this, [this] { QTimer::singleShot(0, this, &OpenPanel::updatePrompt); });
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(name, &QLineEdit::textChanged, this, [this] { QTimer::singleShot(0, this, &OpenPanel::updatePrompt); });
    }
}

void OpenPanel::updatePrompt()
{
    auto* box = findChild<QDialogButtonBox*>();
    if (!box)
        return;
    QPushButton* ok = box->button(QDialogButtonBox::Open);
    if (!ok)
        ok = box->button(QDialogButtonBox::Save);
    if (!ok)
        return;
    // Qt renames the button "Open" while a folder is selected; adding it is what it does here.
    ok->setText(prompt_);
    if (!selectedFiles().isEmpty())
        ok->setEnabled(true);
}

std::vector<std::filesystem::path> OpenPanel::chosen() const
{
    std::vector<std::filesystem::path> out;
    for (const QString& file : selectedFiles()) {
        if (file.isEmpty())
            continue;
        const QByteArray bytes = QFile::encodeName(file);
        out.emplace_back(std::string(bytes.constData(), size_t(bytes.size())));
    }
    return out;
}

void OpenPanel::accept()
{
    if (choose_ == Choose::filesAndFolders) {
        // Return in the name field on a typed folder: Qt's dialog opens it.
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name && name->hasFocus()) {
            const QStringList typed = selectedFiles();
            if (typed.size() == 1 && QFileInfo(typed.front()).isDir()) {
                QFileDialog::accept();
                return;
            }
        }
        const QStringList files = selectedFiles();
        const bool allThere = !files.isEmpty() && std::all_of(files.begin(), files.end(), [](const QString& f) {
            return QFileInfo(f).exists() || QFileInfo(f).isSymLink();
        });
        if (allThere) {
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
}

} // namespace kelvra
