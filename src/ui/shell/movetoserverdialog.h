#pragma once

#include "server/accountsetmove.h"

#include <QDialog>

#include <functional>

class QLineEdit;

// "迁移到服务器": moves the chosen local account set to a workgroup server (a name on the
// server, the server and its folder service, the backup key), filled in from the server
// settings of SysSet.ini where they are set. The move itself is AccountSetMove's.
class MoveToServerDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(MoveToServerDialog)

public:
    MoveToServerDialog(const QString &settingsPath, const QString &appPath, const QString &localFile, const QString &name,
                       QWidget *parent = nullptr);

    QLineEdit *box(const char *name) const;
    // Checks the typed values, runs the move behind the wait window and shows its outcome;
    // closes when it was done.
    void start();

    // How the move runs; replaceable for tests.
    std::function<Outcome(const QString &localFile, const QString &name, const QString &note, const AccountSetMove::Server &)> mover;

private:
    QString m_localFile;
};
