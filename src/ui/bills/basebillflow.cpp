/*
 * Carries a bill from the typed window to the books: save() stores it, AuditBill() posts it, and
 * printIfWanted() follows when the settings ask for it. FIfsave, FisSh, m_unchanged and the
 * enabled state of the buttons are shared, and they decide which step may run next. save() adds or
 * edits according to FOpt and may go straight on to the audit, while audit() posts a bill that was
 * saved earlier. newBill() resets this state for the next bill, and reject() compares contents()
 * with the text kept by markUnchanged() before it closes.
 */
#include "bills/basebillform.h"

#include "bills/billgrid.h"
#include "bills/billrecords.h"
#include "bills/billheader.h"
#include "bills/billtitlerow.h"
#include "bills/posting.h"
#include "bills/warehousebox.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"
#include "database/dberror.h"
#include "printing/billreportdialog.h"
#include "session/tdm.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

// The bill's way from the window to the books: save, the audit after it, print, a new bill,
// and the question before what is typed is thrown away.

bool TfrmBaseBillForm::AuditBill()
{
    const PostResult r = PostStock(m_dm.connection(), m_kind, edtCode()->text().trimmed(), PostAction::Audit, m_dm.state().actor());
    ShowOutcome(r.asEntryWindowShows());
    if (!r.done())
        return false;
    // Reached only after a completed posting; a refused one leaves both buttons as they were.
    button(QStringLiteral("btnSH"))->setEnabled(false);
    button(QStringLiteral("btnSave"))->setEnabled(false);
    setAudited(true);
    return true;
}

void TfrmBaseBillForm::PrintBill()
{
    const QString code = edtCode()->text().trimmed();
    try {
        if (code.isEmpty() || !BillRecords::exists(m_dm.connection(), m_kind, code)) {
            ShowError(QStringLiteral("单据不存在，原因：没保存或已被删除。"), QStringLiteral("错误提示"));
            return;
        }
        TfrmBillReport report(m_dm, this);
        report.ShowReport(m_kind.printKind, code);
    } catch (const DbError &e) {
        ShowError(QStringLiteral("打印出错，错误信息：") + e.message(), QStringLiteral("错误提示"));
    }
}

void TfrmBaseBillForm::printIfWanted()
{
    if (m_dm.state().SavedPopPrint == 1)
        PrintBill();
}

void TfrmBaseBillForm::save()
{
    // The grid's saveRequested signal lands here too, so the disabled button is what stops a
    // second save of the same bill.
    if (!button(QStringLiteral("btnSave"))->isEnabled())
        return;
    if (!CheckBill())
        return;
    WaitWindow::begin(QStringLiteral("正在存入数据，请稍后..."));
    bool ok = false;
    if (FOpt == TOpType::otAdd)
        ok = SaveAddBill();
    else if (FOpt == TOpType::otEdit)
        ok = SaveEditBill();
    if (!ok) {
        WaitWindow::end();
        ShowError(QStringLiteral("保存失败"), QStringLiteral("错误提示"));
        return;
    }
    button(QStringLiteral("btnSave"))->setEnabled(false);
    m_grid->setEnabled(false);
    if (FOpt == TOpType::otAdd)
        button(QStringLiteral("btnAdd"))->setEnabled(true);
    // From here on audit() is allowed and reject() closes without a question.
    FIfsave = true;
    markUnchanged();
    // audit next: at once when the settings say so, else when the user agrees
    FisSh = button(QStringLiteral("btnSH"))->isEnabled();
    WaitWindow::end();
    // FisSh was read before AuditBill() disables the button, so newBill() can give the next bill
    // the same state. With the audit button off, the user gets the plain saved message and no
    // audit question.
    if (!FisSh) {
        ShowInfo(QStringLiteral("单据保存成功。"), QStringLiteral("友情提示"));
        printIfWanted();
        return;
    }
    const bool saveAndAudit = m_dm.state().SaveAndSh == 1;
    if (!saveAndAudit && !AskYesNo(QStringLiteral("单据保存成功，审核后单据正式生效，是否审核？"), QStringLiteral("系统询问"))) {
        printIfWanted();
        return;
    }
    WaitWindow::begin(QStringLiteral("正在审核数据，请稍后..."));
    const bool audited = AuditBill();
    WaitWindow::end();
    // A failed audit does not undo the save: FIfsave stays true, and only the printing is skipped.
    if (!audited) {
        ShowError(QStringLiteral("单据审核失败，请关闭该窗口，刷新后重试。"), QStringLiteral("错误提示"));
        return;
    }
    ShowInfo(saveAndAudit ? QStringLiteral("单据信息已保存并审核入账成功。") : QStringLiteral("单据信息已审核入账成功。"), QStringLiteral("友情提示"));
    printIfWanted();
}

void TfrmBaseBillForm::audit()
{
    if (!FIfsave) {
        ShowInfo(QStringLiteral("单据未保存，不能执行审核过程。"), QStringLiteral("系统警告"));
        return;
    }
    WaitWindow::begin(QStringLiteral("正在审核数据,请稍后..."));
    const bool ok = AuditBill();
    WaitWindow::end();
    if (ok) {
        FisSh = true;
        if (FOpt == TOpType::otAdd)
            button(QStringLiteral("btnAdd"))->setEnabled(true);
        ShowInfo(QStringLiteral("审核成功，本单据已生效！"), QStringLiteral("友情提示"));
    } else {
        ShowError(QStringLiteral("审核失败，请关闭窗口重试。"), QStringLiteral("错误提示"));
    }
}

void TfrmBaseBillForm::newBill()
{
    FIfsave = false;
    ClearBill();
    // Must follow ClearBill(), so that the emptied window is the reference; otherwise reject()
    // would compare it with the previous bill's text.
    markUnchanged();
    button(QStringLiteral("btnAdd"))->setEnabled(false);
    button(QStringLiteral("btnSave"))->setEnabled(true);
    button(QStringLiteral("btnSH"))->setEnabled(FisSh);
    m_grid->setEnabled(true);
    focusFirstInput();
}

QString TfrmBaseBillForm::contents() const
{
    return (QStringList{edtCode()->text(), edtMyCode()->text(), dDate()->date().toString(Qt::ISODate), m_stock->currentText()}
            + m_header->texts() + m_grid->filledLines())
        .join(u'\n');
}

void TfrmBaseBillForm::markUnchanged()
{
    m_unchanged = contents();
}

void TfrmBaseBillForm::reject()
{
    // Typing a value and then restoring it leaves the two texts equal, so no question comes.
    const bool unsaved = FOpt != TOpType::otView && !FIfsave && contents() != m_unchanged;
    if (unsaved && !AskYesNoDefaultNo(QStringLiteral("单据尚未保存，是否放弃本单据？"), QStringLiteral("系统询问")))
        return;
    QDialog::reject();
}
