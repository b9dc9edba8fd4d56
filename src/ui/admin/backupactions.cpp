/*
 * Puts the user's side of backup and restore around BackupService, which does the work and hands
 * back an Outcome to show. Each action first looks at DBType: local mode works on files the user
 * picks, server mode sends the request to the server and shows its reply, and cloud mode has only
 * the download on exit. The service is built anew for each action, so nothing is carried from one
 * to the next.
 */
#include "admin/backupactions.h"

#include "session/globals.h"
#include "common/messagebox.h"
#include "session/tdm.h"
#include "session/userfeedback.h"
#include "common/filedialogs.h"

#include <QDateTime>
#include <QDir>

// Both choosers capture this object and read m_parent when called, so a copy of the object would
// still open its dialogs through the original.
BackupActions::BackupActions(Tdm &dm, QWidget *parent) : m_dm(dm), m_parent(parent)
{
    chooseSaveFile = [this](const QString &title, const QString &dir, const QString &filter) {
        return FileDialogs::saveFile(m_parent, title, dir, filter);
    };
    chooseOpenFile = [this](const QString &title, const QString &dir, const QString &filter) {
        return FileDialogs::openFile(m_parent, title, dir, filter);
    };
}

namespace {

// The folder service's reply, as the backup service read it: a refusal or a network failure
// (a warning) in a plain box, anything else as its outcome says.
void showServerReply(const Outcome &o)
{
    if (o.box == Outcome::Box::Warning)
        ShowPlain(o.message);
    else
        ShowOutcome(o);
}

} // namespace

bool BackupActions::backupCurrent()
{
    BackupService service(m_dm);
    const GlobalState &s = m_dm.state();
    if (s.DBType == DbModeServer) {
        Outcome o;
        {
            // The inner block destroys the WaitScope before the reply is shown, so the waiting
            // state does not last into the message box. The local backup and the restore below do
            // the same.
            WaitScope wait(QStringLiteral("正在备份..."));
            o = service.serverBackup();
        }
        showServerReply(o);
        return o.ok();
    }
    if (s.DBType != DbModeLocal)
        return false;   // no manual backup in cloud mode
    // Checked before the file chooser opens, so the user is not asked for a target when there is
    // nothing to copy.
    if (!QFile::exists(service.liveFile())) {
        ShowError(QStringLiteral("源数据文件已经不存在，备份数据失败"));
        return false;
    }
    QDir().mkpath(service.backupFolder());
    const QString chosen = chooseSaveFile(QStringLiteral("备份当前帐套"), service.backupFolder(),
                                          QStringLiteral("青枢软件账套文件 (*.fbz)"));
    if (chosen.isEmpty())
        return false;
    Outcome o;
    {
        WaitScope wait(QStringLiteral("正在备份..."));
        o = service.manualLocal(chosen);
    }
    return ShowOutcome(o);
}

void BackupActions::restoreAccountSet()
{
    if (m_dm.state().DBType != DbModeLocal) {
        ShowInfo(QStringLiteral("提示：网络版请在服务器端的帐套管理程序中恢复帐套信息。"), QStringLiteral("系统警告"));
        return;
    }
    BackupService service(m_dm);
    QDir().mkpath(service.backupFolder());
    const QString chosen = chooseOpenFile(QStringLiteral("恢复当前帐套文件"), service.backupFolder(),
                                          QStringLiteral("青枢软件账套文件 (*.fdb *.fbz *.FDB *.FBZ)"));
    const auto ask = [](const BackupService::RestoreQuestion &q) { return AskYesNoDefaultNo(restoreQuestion(q)); };
    Outcome o;
    {
        WaitScope wait(QStringLiteral("正在恢复..."));
        o = service.restore(chosen, ask);
    }
    ShowOutcome(o);
}

QString BackupActions::restoreQuestion(const BackupService::RestoreQuestion &q)
{
    const QString none = QStringLiteral("（无）");
    // The four texts go into one arg() call, which fills the places in a single pass: a company
    // name that itself contains "%3" is shown as it is. An empty company or an invalid date
    // appears as "（无）".
    return QStringLiteral("恢复将用这个备份替换当前账套“%1”，当前账套的数据会被备份中的数据代替。\n\n"
                          "备份中的公司名称：%2\n备份中最新单据的日期：%3\n备份文件的时间：%4\n\n"
                          "恢复前的账套会另存在备份目录中。是否恢复？")
        .arg(q.accountSet, q.facts.company.isEmpty() ? none : q.facts.company,
             q.facts.newestBill.isValid() ? q.facts.newestBill.toString(QStringLiteral("yyyy-MM-dd")) : none,
             q.backupTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void BackupActions::backupOnExit(const BackupStream::Progress &progress)
{
    BackupService service(m_dm);
    // Taken once, before the mode is known; the local and cloud branches use it, while the server
    // branch takes neither the time nor the progress callback.
    const QDateTime now = QDateTime::currentDateTime();
    switch (m_dm.state().DBType) {
    case DbModeLocal:
        ShowOutcome(service.exitLocal(now, progress));
        break;
    case DbModeServer:
        showServerReply(service.serverBackup());
        break;
    case DbModeCloud:
        ShowOutcome(service.cloudDownload(now, progress));
        break;
    }
}
