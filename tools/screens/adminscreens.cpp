/*
 * Takes pictures of the administration windows over a Tdm that the caller has already opened. Each
 * block builds its own window, brings it into the state worth showing, hands it to saveShot and
 * drops it when the block ends. The results are joined with &=, so a failed picture makes the
 * function return false but does not keep the later ones from being taken. The operator block also
 * writes to the database, so a run can leave a new operator behind.
 */
#include "stockscreens.h"

#include "admin/backupactions.h"
#include "admin/cleardatadialog.h"
#include "common/messagebox.h"
#include "admin/operatorpage.h"
#include "admin/operators.h"
#include "admin/systemsetdialog.h"
#include "database/connection.h"
#include "session/tdm.h"

#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

bool adminScreens(Tdm &dm, const QString &out)
{
    bool ok = true;
    {
        TfrmSysSet settings(dm);
        const char *names[] = {"settings-company.png", "settings-decimals.png", "settings-parameters.png"};
        for (int tab = 0; tab < 3; ++tab) {
            settings.tabs()->setCurrentIndex(tab);
            ok &= saveShot(settings, out + u'/' + QLatin1String(names[tab]));
        }
        settings.hide();
    }
    {
        // a clerk with the sales rights, two of them partly given
        Connection &db = dm.connection();
        // The clerk is added only when the code is not there yet, so a second run on the same
        // account set keeps the stored rights.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO WHERE USERCODE = 'E0001'")).toInt() == 0) {
            Operators::Record clerk{QStringLiteral("E0001"), QStringLiteral("张三"), QStringLiteral("abc123"), QStringLiteral("abc123"),
                                    QStringLiteral("使用"), QStringLiteral("销售开单"), QStringLiteral("我的生日是多少"),
                                    QStringLiteral("0101")};
            Operators::add(db, Operators::Administrator, clerk);
            // Order matters: this sets the whole sales range to 1, and the next statement then
            // changes 40103 and 40105 to 2. Swapped, the range update would overwrite both.
            db.execute(QStringLiteral("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E0001' AND (MAINKEY = 4 OR UPKEY = 4 OR "
                                      "MAINKEY BETWEEN 40100 AND 40299)"));
            db.execute(QStringLiteral("UPDATE ZLUSERMODULE SET CANPOP = 2 WHERE USERCODE = 'E0001' AND MAINKEY IN (40103, 40105)"));
        }
        TfrmOperMan page(dm);
        page.resize(1000, 620);
        page.selectOperator(QStringLiteral("E0001"));
        page.tree()->collapseAll();
        // Without this node the tree is simply pictured collapsed.
        if (QTreeWidgetItem *sales = page.node(401)) {
            page.tree()->expandItem(sales->parent());
            page.tree()->expandItem(sales);
        }
        ok &= saveShot(page, out + QStringLiteral("/operators.png"));
        page.hide();
    }
    {
        BackupService::RestoreQuestion q;
        q.accountSet = QStringLiteral("门店");
        q.facts.company = QStringLiteral("青枢商贸演示公司（示例数据）");
        q.facts.newestBill = QDate(2026, 12, 28);
        q.backupTime = QDateTime(QDate(2026, 12, 28), QTime(18, 30, 5));
        MessageBox question(MessageBox::Kind::DangerQuestion, BackupActions::restoreQuestion(q), QStringLiteral("系统询问"));
        ok &= saveShot(question, out + QStringLiteral("/restore-question.png"));
    }
    {
        TfrmClearData clearing(dm);
        clearing.toggleAdvanced();
        clearing.findChild<QRadioButton *>(QStringLiteral("rbBusiness"))->click();
        ok &= saveShot(clearing, out + QStringLiteral("/data-clearing.png"));
        clearing.hide();
    }
    return ok;
}
