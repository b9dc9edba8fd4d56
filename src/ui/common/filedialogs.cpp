/*
 * Opens Qt file dialogs for picking a file, a save name or a folder, and returns the chosen path
 * or an empty text. Each of the three functions sets its mode, then calls prepare, then run.
 * prepare places a proxy model over the dialog's file model to change how size, date and folder
 * type are displayed, and widens the columns to fit.
 */
#include "common/filedialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace {

// The model's columns in Qt's file dialog.
constexpr int SizeColumn = 1;
constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;
// prepare measures the date column with a sample of the same 16 characters, so a longer format
// needs a longer sample there.
const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// The dialog's file list in the program's words: dates as the program writes them, sizes in
// the program's locale and a folder's type in Chinese; files keep the names the system gives their kinds (Qt's
// translations name them in Chinese).
class ProgramWords : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Replaces only the display text; other roles, and cells not handled here, go to the base
    // class. A folder's size cell is one of those. Sizes use steps of 1024 with one decimal, so
    // 1536 bytes read as 1.5 kilobytes.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            // The file model knows only its own indexes, so the proxy's index is mapped before
            // asking about the file.
            const QModelIndex source = mapToSource(index);
            if (index.column() == SizeColumn && !files->isDir(source))
                return QLocale().formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
            if (index.column() == DateColumn)
                return files->lastModified(source).toString(DateFormat);
            if (index.column() == TypeColumn && files->isDir(source))
                return QStringLiteral("文件夹");
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

namespace FileDialogs {

void prepare(QFileDialog &dialog)
{
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new ProgramWords(&dialog));
    // A desktop's own dialog has no such Qt view, hence the test.
    if (auto *view = dialog.findChild<QTreeView *>()) {
        const QFontMetrics metrics(view->font());
        QHeaderView *header = view->header();
        header->resizeSection(DateColumn, metrics.horizontalAdvance(QStringLiteral("2000-00-00 00:00")) + 24);
        header->resizeSection(SizeColumn, metrics.horizontalAdvance(QStringLiteral("1023.9 KB")) + 24);
        header->resizeSection(TypeColumn, metrics.horizontalAdvance(QStringLiteral("Excel 工作簿文件")) + 24);
        header->resizeSection(0, std::max(header->sectionSize(0), metrics.horizontalAdvance(u'M') * 32));
    }
    // Each side grows only if it is smaller: 600 by 600 becomes 880 by 600.
    dialog.resize(dialog.size().expandedTo(QSize(880, 500)));
}

QString run(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString openFile(QWidget *parent, const QString &title, const QString &dir, const QString &filter)
{
    QFileDialog dialog(parent, title, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepare(dialog);
    return run(dialog);
}

QString saveFile(QWidget *parent, const QString &title, const QString &dir, const QString &filter)
{
    QFileDialog dialog(parent, title, dir, filter);
    // Accepts a name that does not exist yet, as a new file needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    prepare(dialog);
    return run(dialog);
}

QString folder(QWidget *parent, const QString &title, const QString &dir)
{
    QFileDialog dialog(parent, title, dir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    prepare(dialog);
    return run(dialog);
}

} // namespace FileDialogs
