/*
 * Exercises goods records at two levels: through the storage functions called directly, and
 * through the list and dialog windows as an operator uses them. Setup opens an account set and
 * creates one class, whose "id)name" text is what the dialog's class field takes. A typical test
 * stores goods with the helpers, performs a window action while a script answers its boxes,
 * compares the box texts in order, and then reads the tables to see what was really written.
 * Session settings such as the page size or the price format are set before the window that
 * depends on them is built.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "masterdata/classtreeview.h"

#include "grid/datagrid.h"
#include "masterdata/employees.h"
#include "masterdata/goods.h"
#include "masterdata/partners.h"
#include "masterdata/goodslist.h"
#include "settings/inifile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

// The goods list and dialog on a real account set: the checks in their order, prices rounded
// to their format, an edit that writes the goods row and its stock rows together, the delete
// refusal, the code change over seven tables, the batch operations of the loaded page and the
// filter of goods not in use.
class TestGoods : public QObject
{
    Q_OBJECT

private:
    // Declared first and shared by every helper; windows and storage functions work on the same
    // connection, so a test sees at once what a window has written.
    TestSupport::OpenAccountSet m_set;
    QString m_class;   // "1)五金"

    Connection &db() { return m_set.db(); }

    // Runs `action` answering the boxes it opens ("是", or "否" where listed); their texts.
    static QStringList answering(const std::function<void()> &action, QList<bool> answers = {true})
    {
        // The answers are used in the order of the boxes, so a list of two expects two boxes. The
        // returned texts let a test compare the whole sequence in one step.
        return ModalScript::answering(action, answers);
    }

    // Stores the goods directly, past the dialog and its checks, so a test can start from any
    // state.
    void addGoods(const QString &code, const QString &name, const QString &specification = QString())
    {
        GoodsRecord r;
        r.code = code;
        r.name = name;
        r.specification = specification;
        // The part before the bracket is the ID: "1)五金" gives 1.
        r.classId = m_class.section(u')', 0, 0).toInt();
        Goods::add(db(), r, Actor::administrator(), QDateTime::currentDateTime(), 2, 2);
    }

    // Prepares the dialog for adding first and fills it afterwards, so the typed values are the
    // ones that stay. It returns the dialog unsaved; the caller adds what its case needs and calls
    // save().
    std::unique_ptr<TfrmEditSp> filledDialog(const QString &code, const QString &name)
    {
        auto d = std::make_unique<TfrmEditSp>(*m_set.dm);
        d->prepareAdd();
        d->edtCode()->setText(code);
        d->box("SPNAME")->setText(name);
        d->classBox()->setText(m_class);
        return d;
    }

    int countCode(const QString &code)
    {
        int n = 0;
        // Table and column names cannot be bound as parameters, so they go into the text, while
        // the code is bound. The goods table itself is appended to the tables that refer to it, so
        // one row in each gives 7.
        for (const Reference &r : Goods::references() + QList<Reference>{Goods::own()})
            n += db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :c").arg(r.table, r.column), {{"c", code}}).toInt();
        return n;
    }

private slots:
    // A goods item, a partner or an employee saved without a pinyin code gets its name's, by
    // whatever way it is written; a code typed in the window is kept as typed.
    void everyRecordIsStoredWithAPinyinCode()
    {
        const QDateTime now = QDateTime::currentDateTime();
        GoodsRecord goods;
        goods.code = QStringLiteral("G1");
        goods.name = QStringLiteral("可口可乐");
        Goods::add(db(), goods, Actor::administrator(), now, 2, 2);
        goods.code = QStringLiteral("G2");
        // The same record is reused with a typed code, which is expected to be stored instead of
        // the KKKL that its name would give.
        goods.pinyin = QStringLiteral("KL");
        Goods::add(db(), goods, Actor::administrator(), now, 2, 2);
        PartnerRecord partner;
        partner.code = QStringLiteral("K1");
        partner.texts.insert(QStringLiteral("CUSNAME"), QStringLiteral("华联超市"));
        Partners::add(db(), partner, Actor::administrator(), now);
        EmployeeRecord person;
        person.code = QStringLiteral("E1");
        person.name = QStringLiteral("张三");
        person.joined = QDate(2026, 1, 5);
        Employees::add(db(), person, Actor::administrator(), now);
        // Trims the result so that padding of the stored text does not affect the comparison.
        const auto im = [this](const char *sql) { return db().scalar(sql).toString().trimmed(); };
        QCOMPARE(im("SELECT IMCODE FROM ZLSPINFO WHERE SPCODE = 'G1'"), QStringLiteral("KKKL"));
        QCOMPARE(im("SELECT IMCODE FROM ZLSPINFO WHERE SPCODE = 'G2'"), QStringLiteral("KL"));
        QCOMPARE(im("SELECT IMCODE FROM ZLCUSTOM WHERE CUSCODE = 'K1'"), QStringLiteral("HLCS"));
        QCOMPARE(im("SELECT IMCODE FROM ZLEMPLOYEE WHERE EMPCODE = 'E1'"), QStringLiteral("ZS"));
        // an update without one computes it too
        goods.code = QStringLiteral("G1");
        goods.name = QStringLiteral("雪碧");
        // The record still holds KL from the second item. Without clearing it the update would
        // store KL, and the code computed from 雪碧, XB, would not be tested.
        goods.pinyin.clear();
        Goods::update(db(), goods, Actor::administrator(), now, 2, 2);
        QCOMPARE(im("SELECT IMCODE FROM ZLSPINFO WHERE SPCODE = 'G1'"), QStringLiteral("XB"));
    }

    void init()
    {
        QVERIFY(m_set.open());
        m_set.state.sUserName = QStringLiteral("管理员");
        // Automatic codes are off, so the code in each dialog is the one the test types.
        m_set.state.AutoSpCode = 0;
        // The ID comes back from the insert itself, so the class text built from it is right
        // whatever number the database gives.
        const int id = db().query("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, '五金') RETURNING ID").integer(0, "ID");
        m_class = QStringLiteral("%1)五金").arg(id);
    }

    // Each row passes the checks before the one it is meant for. The first row lacks code, name
    // and class at once and still expects only the message about the code, which fixes the order.
    void theChecksRefuseInTheirOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("classed");
        QTest::addColumn<QString>("specification");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no code") << "" << "" << false << "" << "商品编码不能为空。";
        // A name of one blank counts as empty.
        QTest::newRow("no name") << "S9" << " " << false << "" << "商品名称不能为空。";
        QTest::newRow("no class") << "S9" << "扳手" << false << "" << "该商品所属类别不能为空。";
        QTest::newRow("a code taken") << "S1" << "扳手" << true << ""
                                      << "注：商品编号具有唯一性，不能重复。系统已存在了相同的商品资料编码，请重新录入。";
        QTest::newRow("a name taken") << "S9" << "钳子" << true << "" << "已存在相同商品名称， 不能录入。";
        // Name and code are new here, so only the specification 8寸, which S1 already has, can
        // cause the refusal.
        QTest::newRow("a specification taken") << "S9" << "扳手" << true << "8寸" << "已存在相同商品规格， 不能录入。";
    }
    void theChecksRefuseInTheirOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, classed);
        QFETCH(QString, specification);
        QFETCH(QString, refusal);
        // The checks for a repeated name and a repeated specification depend on these two
        // settings, so both are switched on before the dialog is used.
        m_set.state.SameSpName = m_set.state.SameSpKg = 1;
        addGoods(QStringLiteral("S1"), QStringLiteral("钳子"), QStringLiteral("8寸"));
        auto dialog = filledDialog(code, name);
        if (!classed)
            dialog->classBox()->clear();
        dialog->box("SPKG")->setText(specification);
        // Exactly one box is expected: the first failed check ends the save. The row count then
        // shows that S1 is still the only goods item.
        QCOMPARE(answering([&] { dialog->save(); }), QStringList{refusal});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLSPINFO").toInt(), 1);
    }

    // A barcode to look at again is named and may be kept: a wrong check digit (EAN-13, UPC-A,
    // EAN-8) with the digit expected, a barcode another goods item carries with that item.
    void doubtfulBarcodesAreNamedAndMayBeKept_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("question");   // empty: saved without one
        QTest::newRow("EAN-13 right") << "6901234567892" << "";
        // The twelve digits before the last are weighted 1 and 3 in turn and add up to 128. The
        // next multiple of ten is 130, so the check digit is 2, not 1.
        QTest::newRow("EAN-13 wrong") << "6901234567891" << "条形码“6901234567891”的校验位应为 2。\n是否仍然保存？";
        QTest::newRow("UPC-A wrong") << "036000291453" << "条形码“036000291453”的校验位应为 2。\n是否仍然保存？";
        // In an eight-digit code the weights start with 3: 27+6+9+8+15+0+21 is 86, so the digit
        // that fills up to 90 is 4.
        QTest::newRow("EAN-8 wrong") << "96385070" << "条形码“96385070”的校验位应为 4。\n是否仍然保存？";
        QTest::newRow("not a GTIN") << "A-1234" << "";
        // Four digits are not a length that carries a check digit, so only the other owner is
        // named.
        QTest::newRow("another item's") << "6901" << "条形码“6901”已用于商品 S1)钳子。\n是否仍然保存？";
        // Both doubts appear in one question and not in two boxes, so a single answer settles
        // them.
        QTest::newRow("both") << "6907777777770" << "条形码“6907777777770”的校验位应为 4；\n条形码“6907777777770”已用于商品 S2)锤子。\n是否仍然保存？";
    }
    void doubtfulBarcodesAreNamedAndMayBeKept()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, question);
        addGoods(QStringLiteral("S1"), QStringLiteral("钳子"));
        addGoods(QStringLiteral("S2"), QStringLiteral("锤子"));
        // Written straight to the table, because the second barcode has a wrong check digit and
        // would raise the question if it were entered in the dialog.
        db().execute("UPDATE ZLSPINFO SET SPSN = '6901' WHERE SPCODE = 'S1'");
        db().execute("UPDATE ZLSPINFO SET SPSN = '6907777777770' WHERE SPCODE = 'S2'");
        auto dialog = filledDialog(QStringLiteral("S9"), QStringLiteral("扳手"));
        dialog->box("SPSN")->setText(barcode);
        if (question.isEmpty()) {
            QCOMPARE(answering([&] { dialog->save(); }), QStringList{QStringLiteral("保存成功，可继续录入下笔记录。")});
            QCOMPARE(Goods::load(db(), QStringLiteral("S9")).barcode, barcode);
            return;
        }
        // Answering no must leave nothing stored and the inputs untouched: the same dialog is
        // saved again below, this time with yes to the question and to the confirmation.
        QCOMPARE(answering([&] { dialog->save(); }, {false}), QStringList{question});
        QVERIFY(!Goods::exists(db(), QStringLiteral("S9")));
        QCOMPARE(answering([&] { dialog->save(); }, {true, true}), (QStringList{question, QStringLiteral("保存成功，可继续录入下笔记录。")}));
        QCOMPARE(Goods::load(db(), QStringLiteral("S9")).barcode, barcode);
        // an edit of the item itself does not count its own barcode
        QCOMPARE(Goods::barcodeOwner(db(), barcode, QStringLiteral("S9")).isEmpty(), !question.contains(QStringLiteral("已用于")));
    }

    // Both prices lie halfway between two cents. 1.005 is expected to become 1.00 and 0.875 to
    // become 0.88, so a rule that rounds each written half upwards would fail on the first.
    void pricesAreStoredRoundedToTheirFormat()
    {
        m_set.state.PriceSet = QStringLiteral("0.00");
        auto dialog = filledDialog(QStringLiteral("S5"), QStringLiteral("螺丝刀"));
        dialog->box("SPOUTPRICE")->setText(QStringLiteral("1.005"));
        dialog->box("SPINPRICE")->setText(QStringLiteral("0.875"));
        QCOMPARE(answering([&] { dialog->save(); }), QStringList{QStringLiteral("保存成功，可继续录入下笔记录。")});
        const GoodsRecord stored = Goods::load(db(), QStringLiteral("S5"));
        // The raw value counts ten-thousandths: 10000 is 1.00 and 8800 is 0.88.
        QCOMPARE(stored.salePrice, Decimal::fromRaw(10000));   // 1.00
        QCOMPARE(stored.costPrice, Decimal::fromRaw(8800));    // 0.88
        // A limit left blank in the dialog is stored as zero.
        QCOMPARE(stored.upperLimit, Decimal());
        QCOMPARE(stored.pinyin, QStringLiteral("LSD"));
    }

    void anEditWritesTheGoodsAndItsStockRowsTogether()
    {
        addGoods(QStringLiteral("S1"), QStringLiteral("钳子"));
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPQTY) VALUES ('主仓', 'S1', '钳子', 3)");
        TfrmEditSp dialog(*m_set.dm);
        dialog.prepareEdit(QStringLiteral("S1"));
        // The code is locked during an edit, since other tables refer to the goods by it; changing
        // it has its own button.
        QVERIFY(!dialog.edtCode()->isEnabled());
        QCOMPARE(dialog.classBox()->text(), m_class);
        dialog.box("SPNAME")->setText(QStringLiteral("尖嘴钳"));
        dialog.box("SPDW")->setText(QStringLiteral("把"));
        QCOMPARE(answering([&] { dialog.save(); }), QStringList{QStringLiteral("保存成功，即将关闭该窗口。")});
        // Name and unit are joined in the query, so one comparison shows that both changes reached
        // the stock row.
        QCOMPARE(db().scalar("SELECT SPNAME || SPDW FROM STOCKINFO WHERE SPCODE = 'S1'").toString(), QStringLiteral("尖嘴钳把"));

        // a name that fits the goods table but not the stock table: neither changes
        TfrmEditSp again(*m_set.dm);
        again.prepareEdit(QStringLiteral("S1"));
        // The text fits the goods table, so the failure comes only with the stock rows. The goods
        // row must return to the earlier name, which shows that both writes share a transaction.
        again.box("SPNAME")->setText(QString(600, u'钳'));
        const QStringList seen = answering([&] { again.save(); });
        QVERIFY2(seen.value(0).startsWith(QStringLiteral("提示：")), qPrintable(seen.join('|')));
        QCOMPARE(Goods::load(db(), QStringLiteral("S1")).name, QStringLiteral("尖嘴钳"));
        QCOMPARE(db().scalar("SELECT SPNAME FROM STOCKINFO WHERE SPCODE = 'S1'").toString(), QStringLiteral("尖嘴钳"));
    }

    void goodsWithOnlyAStockRowAreNotDeleted()
    {
        addGoods(QStringLiteral("S1"), QStringLiteral("钳子"));
        // The quantity is 0 on purpose: the mere existence of a stock row blocks the delete, not
        // the amount in it. The refusal is the only box, so no question comes first.
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('主仓', 'S1', 0)");
        TfrmZlSp list(*m_set.dm);
        list.refresh(QString());
        QCOMPARE(answering([&] { list.DelRecord(); }),
                 QStringList{QStringLiteral("该商品已经开始使用，不能删除，如不使用请修改为停用状态。")});
        QVERIFY(Goods::exists(db(), QStringLiteral("S1")));
    }

    // Another workstation saves a bill with the goods while the delete question is open: the
    // delete looks again inside its own transaction and refuses, and the goods stay.
    void goodsUsedWhileTheQuestionIsOpenAreNotDeleted()
    {
        addGoods(QStringLiteral("S1"), QStringLiteral("钳子"));
        TfrmZlSp list(*m_set.dm);
        list.refresh(QString());
        // A second connection with the same parameters has its own transaction, which is what
        // makes its writes those of another workstation.
        Connection other;
        other.open(db().params());
        QStringList seen;
        QString warned;
        // The first step is a function that receives the open box. It writes the bill before it
        // clicks yes, so the use of the goods begins after the first look and before the delete.
        // The second step answers the warning that follows.
        ModalScript script({[&](QWidget *w) {
                                auto *box = qobject_cast<MessageBox *>(w);
                                QVERIFY(box);
                                seen << box->messageText();
                                // meanwhile, elsewhere: an other issue of the goods
                                other.execute("INSERT INTO RKBILL (BILLCODE, BILLTYPE, DDATE, CKNAME) VALUES ('CK.1', 'CK', CURRENT_DATE, '主仓')");
                                other.execute("INSERT INTO RKBILL_2 (BILLCODE, SH, SPCODE, SPQTY) VALUES ('CK.1', 1, 'S1', 1)");
                                box->yesButton()->click();
                            },
                            ModalScript::answerBox(&warned)});
        list.DelRecord();
        QVERIFY(Goods::exists(db(), QStringLiteral("S1")));
        // Waits up to five seconds instead of testing at once, so the warning may also appear
        // after DelRecord has returned.
        QVERIFY(QTest::qWaitFor([&] { return script.finished(); }, 5000));   // and the warning was shown
        QCOMPARE(seen, QStringList{QStringLiteral("是否真的要删除当前选中的商品资料。")});
        QCOMPARE(warned, QStringLiteral("该商品已经开始使用，不能删除，如不使用请修改为停用状态。"));
    }

    void aNewCodeRewritesSevenTablesAllOrNothing()
    {
        addGoods(QStringLiteral("S1"), QStringLiteral("钳子"));
        // Puts one row with the old code into each referring table. Stock is handled apart because
        // it is keyed by warehouse and not by a bill code.
        for (const Reference &r : Goods::references())
            if (r.table == "STOCKINFO")
                db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE) VALUES ('主仓', 'S1')");
            else
                db().execute(QStringLiteral("INSERT INTO %1 (BILLCODE, SPCODE) VALUES ('B-1', 'S1')").arg(r.table));
        QCOMPARE(countCode("S1"), 7);
        db().execute("CREATE EXCEPTION E_NO_RECODE 'no recode'");
        // The trigger refuses only a changed code in the goods table and lets other updates pass.
        // The recode therefore fails at that one table, and rows already changed in the others
        // have to be rolled back.
        db().execute("CREATE TRIGGER T_NO_RECODE FOR ZLSPINFO BEFORE UPDATE AS BEGIN "
                     "IF (NEW.SPCODE <> OLD.SPCODE) THEN EXCEPTION E_NO_RECODE; END");
        TfrmEditSp dialog(*m_set.dm);
        dialog.prepareEdit(QStringLiteral("S1"));
        // The quote and the Chinese character check that the new code is passed on unchanged to
        // each of the statements.
        const QString to = QStringLiteral("S'新");
        dialog.askNewCode = [&](bool *ok) {
            *ok = true;
            return to;
        };
        // The same dialog is used for the failed and the successful attempt, so an error must
        // leave it usable. After the failure the count is still 7 for the old code and 0 for the
        // new one.
        const QStringList failed = answering([&] { dialog.recodeButton()->click(); });
        QVERIFY2(failed.value(0).startsWith(QStringLiteral("错误：")), qPrintable(failed.join('|')));
        QCOMPARE(countCode("S1"), 7);
        QCOMPARE(countCode(to), 0);

        db().execute("DROP TRIGGER T_NO_RECODE");
        QCOMPARE(answering([&] { dialog.recodeButton()->click(); }),
                 QStringList{QStringLiteral("编码修改成功，刷新商品资料窗口将会看到已修改的编码。")});
        QCOMPARE(countCode(to), 7);
        QCOMPARE(countCode("S1"), 0);
    }

    void batchOperationsTouchOnlyTheLoadedPage()
    {
        addGoods(QStringLiteral("S1"), QStringLiteral("钳子"));
        addGoods(QStringLiteral("S2"), QStringLiteral("扳手"));
        addGoods(QStringLiteral("S3"), QStringLiteral("锤子"));
        // Two rows per page put S1 and S2 on the loaded page and leave S3 on the next, where it
        // shows whether an operation reached too far.
        m_set.state.iPageSize = 2;
        TfrmZlSp list(*m_set.dm);
        list.refresh(QString());
        // The first box asks for confirmation and the second reports the result, so two answers
        // are needed.
        QCOMPARE(answering([&] { list.setStateOfPage(false); }, {true, true}),
                 (QStringList{QStringLiteral("是否执行批量操作，执行后将对当前表格中的数据进行设置。"), QStringLiteral("已设置成")}));
        QVERIFY(!Goods::load(db(), "S1").inUse);
        QVERIFY(!Goods::load(db(), "S2").inUse);
        QVERIFY(Goods::load(db(), "S3").inUse);

        // Replaces the number prompt. The text 12.5 is stored as 125000 ten-thousandths, and true
        // selects the upper limit.
        list.askNumber = [](const QString &, bool *ok) {
            *ok = true;
            return QStringLiteral("12.5");
        };
        answering([&] { list.setLimitOfPage(true); }, {true, true});
        QCOMPARE(Goods::load(db(), "S2").upperLimit, Decimal::fromRaw(125000));
        QCOMPARE(Goods::load(db(), "S3").upperLimit, Decimal());
        list.askNumber = [](const QString &, bool *ok) {
            *ok = true;
            return QStringLiteral("12,x");
        };
        // Only the last text is compared: a number that cannot be read is reported after the
        // earlier box.
        QCOMPARE(answering([&] { list.setLimitOfPage(false); }, {true, true}).last(), QStringLiteral("请输入一个合法的数值。"));

        // goods not in use are hidden on request, and the choice is kept
        list.hideDisabledBox()->click();
        QCOMPARE(IniRead(m_set.state.settingsPath(), "SysSet", "SpState"), QStringLiteral("1"));
        QCOMPARE(list.grid()->model()->rowCount(), 1);
        QCOMPARE(list.currentKey(), QStringLiteral("S3"));
    }

    // The list and its record dialog: a new record's class is the class chosen in the tree; a
    // class added while the dialog is open is in the tree when it closes, the chosen class still
    // chosen; the class column shows names; an edited record stays the current row.
    void theRecordDialogFollowsTheList()
    {
        addGoods(QStringLiteral("S1"), QStringLiteral("钳子"));
        addGoods(QStringLiteral("S2"), QStringLiteral("扳手"));
        addGoods(QStringLiteral("S3"), QStringLiteral("锤子"));
        TfrmZlSp list(*m_set.dm);
        list.refresh(QString());
        ClassTreeView *tree = list.classTree();
        QVERIFY(tree && tree->classes());
        QVERIFY(!list.button(QStringLiteral("btnClass"))->isHidden());
        // The tree is addressed by position, not by class ID, so the ID taken from the class text
        // is translated first.
        const int fiveMetal = tree->classes()->indexOfId(m_class.section(u')', 0, 0).toInt());
        tree->select(fiveMetal);
        QCOMPARE(list.grid()->dataModel()->displayText(0, list.grid()->dataModel()->dataSet().indexOf("CLASSID")), m_class);

        QString preset;
        {
            // AddRecord blocks while the dialog is open, so this step runs inside that call. It
            // notes the class offered, adds another one behind the window's back and closes the
            // dialog without saving. The tree must pick up the new class even after a cancelled
            // dialog.
            ModalScript script({[&](QWidget *w) {
                auto *dialog = qobject_cast<TfrmEditSp *>(w);
                QVERIFY(dialog);
                preset = dialog->classBox()->text();
                db().execute("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, '刀具')");   // as the class picker adds one
                dialog->reject();
            }});
            list.AddRecord();
            QVERIFY(script.finished());
        }
        QCOMPARE(preset, m_class);
        QStringList names;
        for (const ClassTree::Node &n : tree->classes()->nodes())
            names << n.name;
        QVERIFY2(names.contains(QStringLiteral("刀具")), qPrintable(names.join(u',')));
        // Comparing the position shows that reloading the tree did not drop the selection.
        QCOMPARE(tree->selectedIndex(), fiveMetal);

        // an edit keeps its row current
        list.grid()->setCurrentIndex(list.grid()->model()->index(1, 0));
        const QString edited = list.currentKey();
        {
            ModalScript script({[&](QWidget *w) {
                                    auto *dialog = qobject_cast<TfrmEditSp *>(w);
                                    dialog->box("SPNAME")->setText(QStringLiteral("活动扳手"));
                                    // Saving opens a box of its own, which the next step has to
                                    // answer. Calling save() here would block this step, so it is
                                    // deferred to the event loop. With the dialog as context, the
                                    // call is dropped if the dialog is destroyed first.
                                    QTimer::singleShot(0, dialog, [dialog] { dialog->save(); });   // its box comes next
                                },
                                ModalScript::answerBox(nullptr)});
            list.EditRecord();
            QVERIFY(script.finished());
        }
        QCOMPARE(list.currentKey(), edited);
    }

    void tickedGoodsAreChangedAndDeletedInOneGo()
    {
        // more goods than one IN list of a statement carries
        QList<Params> rows;
        for (int i = 0; i < 1600; ++i)
            rows << Params{{"c", QStringLiteral("S%1").arg(i, 4, 10, QChar('0'))}};
        db().executeArray("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (:c, '螺丝', TRUE)", rows);
        // Larger than the number of goods, so the whole table is one page and every row can be
        // ticked.
        m_set.state.iPageSize = 2000;
        TfrmZlSp list(*m_set.dm);
        list.refresh(QString());
        QCOMPARE(list.grid()->model()->rowCount(), 1600);
        QCOMPARE(answering([&] { list.setMultiSelection(true); }),
                 QStringList{QStringLiteral("多项选择后可以点击工具条的【更多】按钮执行批量操作菜单或批量删除")});
        // In multiple selection an operation does not fall back to the whole page when nothing is
        // ticked; it asks for a selection and changes nothing.
        QCOMPARE(answering([&] { list.setStateOfPage(false); }), QStringList{QStringLiteral("请选择需要操作的商品。")});

        // Leaves S0000 unticked as the control: 1599 rows must change and this one must not. It is
        // called again before each operation, so no step relies on ticks surviving a reload.
        const auto tickAllButFirst = [&] {
            list.grid()->dataModel()->setAllChecked(true);
            list.grid()->dataModel()->setChecked(0, false);
        };
        tickAllButFirst();
        QCOMPARE(answering([&] { list.setStateOfPage(false); }, {true, true}),
                 (QStringList{QStringLiteral("是否真的要操作当前选中的商品资料。"), QStringLiteral("修改成功")}));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLSPINFO WHERE SPSTATE = FALSE").toInt(), 1599);
        QVERIFY(Goods::load(db(), "S0000").inUse);

        // one ticked goods item has a stock row: nothing is deleted
        db().execute("INSERT INTO STOCKINFO (CKNAME, SPCODE) VALUES ('主仓', 'S1599')");
        tickAllButFirst();
        // The goods with stock are the last of the 1599 ticked, so a delete that works in portions
        // would meet them late. All 1600 rows must still be there, which means earlier portions
        // are undone too.
        QCOMPARE(answering([&] { list.DelRecord(); }, {true, true}),
                 (QStringList{QStringLiteral("是否真的要删除当前选中的商品资料。"), QStringLiteral("所选商品已经在单据中录入使用，不能删除")}));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLSPINFO").toInt(), 1600);
        db().execute("DELETE FROM STOCKINFO");
        tickAllButFirst();
        // A successful delete shows no box after the question. Only the unticked S0000 is left, in
        // the table and in the reloaded grid.
        QCOMPARE(answering([&] { list.DelRecord(); }), QStringList{QStringLiteral("是否真的要删除当前选中的商品资料。")});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLSPINFO").toInt(), 1);
        QCOMPARE(list.grid()->model()->rowCount(), 1);
    }
};

QS_TEST_GUI_MAIN(TestGoods)
#include "tst_goods.moc"
