#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// The program's file dialogs. Qt's own dialog speaks Chinese through Qt's translations, but it
// shows a file's date in the system's locale (English on most machines) and leaves a folder's
// type untranslated: these show both in the program's words, with room for the date. Where the
// desktop offers a dialog of its own, that one is used, as Qt's static functions do.
namespace FileDialogs {

// The chosen file or folder, or an empty text when the user cancelled.
QString openFile(QWidget *parent, const QString &title, const QString &dir, const QString &filter);
QString saveFile(QWidget *parent, const QString &title, const QString &dir, const QString &filter);
QString folder(QWidget *parent, const QString &title, const QString &dir);

// Dresses a dialog that the caller sets up and runs itself.
void prepare(QFileDialog &dialog);
// Runs a prepared dialog: its first chosen file, or an empty text.
QString run(QFileDialog &dialog);

} // namespace FileDialogs
