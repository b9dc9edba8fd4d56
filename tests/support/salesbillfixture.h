#pragma once

// What the sales delivery window tests share: an account set with a warehouse, a customer, two
// goods with barcodes and a stock row, a clerk's settings, and a new bill window whose customer
// and handler pickers answer at once.

#include "modalscript.h"
#include "testsupport.h"

#include "bills/billkinds.h"
#include "bills/kindbill.h"

#include <memory>

namespace SalesBillFixture {

inline bool setUp(TestSupport::OpenAccountSet &set)
{
    if (!set.open())
        return false;
    TestSupport::clerkSettings(set.state);
    Connection &db = set.db();
    db.execute("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('主仓', TRUE)");
    db.execute("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSADDR, CUSPHONE, CUSMAN, CUSSTATE) VALUES "
               "('K1', '华联超市', '文一路 18 号', '0571-85550000', '周经理', TRUE)");
    db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN, SPOUTPRICE, SPINPRICE, SPSTATE) VALUES ('S1', '保温杯', '6901', 10, 6, TRUE)");
    db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN, SPOUTPRICE, SPINPRICE, SPSTATE) VALUES ('S2', '水杯', '6902', 5, 3, TRUE)");
    db.execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'S1', 5, 6.5)");
    return true;
}

inline std::unique_ptr<TfrmKindBill> newBill(TestSupport::OpenAccountSet &set)
{
    auto w = std::make_unique<TfrmKindBill>(*set.dm, *BillKinds::byCode("XS"));
    Connection *db = &set.db();
    w->pickPartner = [db] { return db->query("SELECT * FROM ZLCUSTOM WHERE CUSCODE = 'K1'"); };
    w->pickEmployee = [] { return QStringLiteral("张三"); };
    w->AddRecord();
    return w;
}

} // namespace SalesBillFixture

// The base of the sales bill window tests: the account set, a new bill window, and the boxes
// an action opens answered in turn.
class SalesBillTest : public QObject
{
protected:
    TestSupport::OpenAccountSet m_set;

    Connection &db() { return m_set.db(); }
    std::unique_ptr<TfrmKindBill> newBill() { return SalesBillFixture::newBill(m_set); }
    // Runs `action` answering every box it opens with `yes` (or "否" where listed); their texts.
    static QStringList answering(const std::function<void()> &action, QList<bool> answers = {true})
    {
        return ModalScript::answering(action, answers);
    }
};
