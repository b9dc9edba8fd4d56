/*
 * Exercises the partner list and the partner dialog on an account set that init() opens before
 * each test, together with one class for partners to belong to. The tests fill and click the real
 * widgets while ModalScript answers the modal boxes, then read the outcome back through SQL or
 * Partners, so a window that merely looks right does not pass. Partners needed beforehand are
 * written directly by addPartner(), past the dialog. A script is set up before the action that
 * opens its box, and its end is awaited afterwards.
 */
#include "support/modalscript.h"
#include "support/testsupport.h"

#include "database/decimal.h"
#include "grid/datagrid.h"
#include "masterdata/customerlist.h"
#include "masterdata/partners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// The partner list and dialog on a real account set: the checks in their order, the question
// before a partner is disabled, the balances, the delete refusal and the code change that
// rewrites the bills in one transaction.
class TestCustomers : public QObject
{
    Q_OBJECT

private:
    // Holds the connection, the global state and the data module the windows are built on; a test
    // that changes the state does so before its window loads.
    TestSupport::OpenAccountSet m_set;
    QString m_class;   // "1)批发客户"

    Connection &db() { return m_set.db(); }

    // Saves the dialog answering its boxes ("是" or, where listed, "否"); returns their texts.
    static QStringList saveAnswering(TfrmBaseBaseInfoInput &dialog, QList<bool> answers = {true})
    {
        // Give one answer for each box expected. Callers compare the whole returned list, so a
        // missing box or an extra one fails the test as well as a wrong text.
        return ModalScript::answering([&dialog] { dialog.save(); }, answers);
    }

    // Stores a partner through Partners::add, without the dialog's boxes. init() must have set
    // m_class first, as the class ID is taken from it.
    void addPartner(const QString &code, const QString &name)
    {
        PartnerRecord r;
        r.code = code;
        r.texts.insert("CUSNAME", name);
        // The ID is the text before the first ")": "7)批发客户" gives 7.
        r.classId = m_class.section(u')', 0, 0).toInt();
        Partners::add(db(), r, Actor::administrator(), QDateTime::currentDateTime());
    }

    // Adds up the rows holding the code in each table that refers to partners and in the partners'
    // own table. One partner with two bills gives 3, so a single number shows whether a code
    // change reached them all.
    int countCode(const QString &code)
    {
        int n = 0;
        // The partners' own table is added to the list of references, so that the partner's record
        // is counted along with the bills.
        for (const Reference &r : Partners::references() + QList<Reference>{Partners::own()})
            n += db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :c").arg(r.table, r.column), {{"c", code}}).toInt();
        return n;
    }

    // The caller owns the dialog; it comes back through a pointer because a widget cannot be
    // copied.
    std::unique_ptr<TfrmEditCustom> newDialog()
    {
        auto d = std::make_unique<TfrmEditCustom>(*m_set.dm);
        d->prepareAdd();
        return d;
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so every refusal
    // row starts from a set without K1.
    void init()
    {
        QVERIFY(m_set.open());
        m_set.state.sUserName = QStringLiteral("管理员");
        m_set.state.AutoCusCode = 0;
        // The ID comes from the insert itself, so the class text names the row really stored,
        // whatever number it was given.
        const int id = db().query("INSERT INTO ZLCUSTOMCLASS (PARENTID, CLASSNAME) VALUES (0, '批发客户') RETURNING ID").integer(0, "ID");
        m_class = QStringLiteral("%1)批发客户").arg(id);
    }

    // Each row satisfies the checks of the rows above it and fails the next one. "no code" lacks
    // the name and the class too, yet must hear about the code alone, which is what proves the
    // order.
    void theChecksRefuseInTheirOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("classed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no code") << "" << "" << false << "编码不能为空。";
        // A name of one blank counts as empty.
        QTest::newRow("no name") << "K9" << " " << false << "名称不能为空。";
        QTest::newRow("no class") << "K9" << "华联" << false << "所属分类不能为空。";
        // Passes the three checks for empty fields and then collides with the K1 that the test
        // adds first.
        QTest::newRow("a code taken") << "K1" << "华联" << true << "系统已存在相同的编码，请重新录入。";
    }
    void theChecksRefuseInTheirOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, classed);
        QFETCH(QString, refusal);
        addPartner(QStringLiteral("K1"), QStringLiteral("老客户"));
        auto dialog = newDialog();
        dialog->edtCode()->setText(code);
        dialog->textBox("CUSNAME")->setText(name);
        if (classed)
            dialog->classBox()->setText(m_class);
        QCOMPARE(saveAnswering(*dialog), QStringList{refusal});
        // The one row is K1, added beforehand; the refused partner left nothing behind.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ZLCUSTOM").toInt(), 1);
    }

    // Takes K7 through a refused save, a successful one and an edit. The balances are changed by
    // SQL in between, so that an edit writing back zeros or old values would show.
    void aPartnerStartsWithNoBalanceAndEditingKeepsIt()
    {
        auto dialog = newDialog();
        dialog->edtCode()->setText(QStringLiteral("K7"));
        dialog->textBox("CUSNAME")->setText(QStringLiteral("华联超市"));
        // The blanks around the number are there to be trimmed: the stored text is compared with
        // "9133".
        dialog->textBox("CUSTAXNO")->setText(QStringLiteral(" 9133 "));
        dialog->classBox()->setText(m_class);
        // disabling asks first; "否" stops the save
        dialog->stateBox()->setCurrentText(QStringLiteral("停用"));
        QCOMPARE(saveAnswering(*dialog, {false}),
                 QStringList{QStringLiteral("是否要停用该信息？停用后在业务单据中将不能使用本信息，继续吗？")});
        // After "否" nothing is stored, but the dialog keeps its texts, and the same object saves
        // the partner once the state is back to "启用".
        QVERIFY(!Partners::exists(db(), QStringLiteral("K7")));
        dialog->stateBox()->setCurrentText(QStringLiteral("启用"));
        QCOMPARE(saveAnswering(*dialog), QStringList{QStringLiteral("保存成功，可继续录入下笔记录。")});
        const PartnerRecord stored = Partners::load(db(), QStringLiteral("K7"));
        QCOMPARE(stored.texts.value("CUSTAXNO"), QStringLiteral("9133"));
        // The first letters of the syllables: hua lian chao shi gives HLCS.
        QCOMPARE(stored.pinyin, QStringLiteral("HLCS"));
        const DataSet balances = db().query("SELECT YSMONEY, YFMONEY FROM ZLCUSTOM WHERE CUSCODE = 'K7'");
        QCOMPARE(balances.decimal(0, "YSMONEY"), Decimal::fromInt(0));
        QCOMPARE(balances.decimal(0, "YFMONEY"), Decimal::fromInt(0));
        // The zeros must really be stored; a NULL balance fails here.
        QVERIFY(!balances.isNull(0, "YSMONEY"));

        db().execute("UPDATE ZLCUSTOM SET YSMONEY = 12.5, YFMONEY = 3 WHERE CUSCODE = 'K7'");
        TfrmEditCustom edit(*m_set.dm);
        edit.prepareEdit(QStringLiteral("K7"));
        QVERIFY(!edit.edtCode()->isEnabled());
        // isHidden() is used because the dialog has not been shown: isVisible() would be false
        // whatever the button's own setting.
        QVERIFY(!edit.recodeButton()->isHidden());
        QCOMPARE(edit.classBox()->text(), m_class);
        edit.textBox("CUSPHONE")->setText(QStringLiteral("0571-8888"));
        QCOMPARE(saveAnswering(edit), QStringList{QStringLiteral("保存成功，即将关闭该窗口。")});
        QCOMPARE(Partners::load(db(), QStringLiteral("K7")).texts.value("CUSPHONE"), QStringLiteral("0571-8888"));
        // Raw values count ten-thousandths, so 125000 is the 12.5 set above.
        QCOMPARE(db().query("SELECT YSMONEY FROM ZLCUSTOM WHERE CUSCODE = 'K7'").decimal(0, "YSMONEY"), Decimal::fromRaw(125000));
    }

    void aPartnerNamedOnlyInAnOtherReceiptIsNotDeleted()
    {
        // The apostrophe would break a statement that pasted the code into its text; list, check
        // and load must all cope with it.
        const QString code = QStringLiteral("K'1");
        addPartner(code, QStringLiteral("华联"));
        db().execute("INSERT INTO RKBILL (BILLCODE, CUSCODE) VALUES ('RK-1', :c)", {{"c", code}});
        TfrmZlCustom list(*m_set.dm);
        list.refresh(QString());
        QCOMPARE(list.currentKey(), code);
        QString seen;
        {
            // One step is enough: a partner already in use is refused before the delete question
            // is asked.
            ModalScript script({ModalScript::answerBox(&seen)});
            list.DelRecord();
            QTRY_VERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("该往来位已经开始使用，不能删除，如不使用请修改为停用状态。"));
        QVERIFY(Partners::exists(db(), code));
    }

    // Another workstation saves a bill to the partner while the delete question is open: the
    // delete looks again inside its own transaction and refuses.
    void aPartnerUsedWhileTheQuestionIsOpenIsNotDeleted()
    {
        addPartner(QStringLiteral("K2"), QStringLiteral("物美"));
        TfrmZlCustom list(*m_set.dm);
        list.refresh(QString());
        QCOMPARE(list.currentKey(), QStringLiteral("K2"));
        // A second connection to the same account set plays the other workstation.
        Connection other;
        other.open(db().params());
        QString asked, warned;
        ModalScript script({[&](QWidget *w) {
                                auto *box = qobject_cast<MessageBox *>(w);
                                QVERIFY(box);
                                asked = box->messageText();
                                // The bill is saved after the check that precedes the question and
                                // before "是" is pressed, so only the check inside the delete can
                                // find it.
                                other.execute("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, CUSCODE) VALUES ('XS.1', 'XS', 'K2')");
                                box->yesButton()->click();
                            },
                            ModalScript::answerBox(&warned)});
        list.DelRecord();
        QVERIFY(Partners::exists(db(), QStringLiteral("K2")));
        QTRY_VERIFY(script.finished());
        QVERIFY2(asked.startsWith(QStringLiteral("是否真的要删除")), qPrintable(asked));
        QCOMPARE(warned, QStringLiteral("该往来位已经开始使用，不能删除，如不使用请修改为停用状态。"));
    }

    // An empty list: editing and deleting each say it in their own words.
    void anEmptyListSaysSoInItsOwnWords()
    {
        TfrmZlCustom list(*m_set.dm);
        list.refresh(QString());
        QCOMPARE(ModalScript::answering([&] { list.EditRecord(); }, {true}), QStringList{QStringLiteral("当前没有客户资料记录。")});
        QCOMPARE(ModalScript::answering([&] { list.ViewRecord(); }, {true}), QStringList{QStringLiteral("当前没有客户资料记录。")});
        QCOMPARE(ModalScript::answering([&] { list.DelRecord(); }, {true}), QStringList{QStringLiteral("当前没有记录。")});
    }

    // Tries the same code change twice from one dialog: first with a trigger that makes it fail,
    // then without. The three tables hold K1 once each, so the counts move from 3 and 0 to 0 and
    // 3, or not at all.
    void aNewCodeRewritesTheBillsAllOrNothing()
    {
        addPartner(QStringLiteral("K1"), QStringLiteral("华联"));
        db().execute("INSERT INTO BUSBILL (BILLCODE, CUSCODE) VALUES ('XS-1', 'K1')");
        db().execute("INSERT INTO RKBILL (BILLCODE, CUSCODE) VALUES ('RK-1', 'K1')");
        QCOMPARE(countCode("K1"), 3);

        // a failure in the last statement leaves all three tables as they were
        db().execute("CREATE EXCEPTION E_NO_RECODE 'no recode'");
        // The trigger raises its error only when CUSCODE changes, so other updates of the partner
        // would still pass.
        db().execute("CREATE TRIGGER T_NO_RECODE FOR ZLCUSTOM BEFORE UPDATE AS BEGIN "
                     "IF (NEW.CUSCODE <> OLD.CUSCODE) THEN EXCEPTION E_NO_RECODE; END");
        TfrmEditCustom dialog(*m_set.dm);
        dialog.prepareEdit(QStringLiteral("K1"));
        const QString to = QStringLiteral("K'新");
        // Takes the place of the prompt for the new code; setting ok to true stands for the user
        // confirming it.
        dialog.askNewCode = [&](bool *ok) {
            *ok = true;
            return to;
        };
        QString seen;
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            dialog.recodeButton()->click();
            QTRY_VERIFY(script.finished());
        }
        QVERIFY2(seen.startsWith(QStringLiteral("错误：")), qPrintable(seen));
        QCOMPARE(countCode("K1"), 3);
        // Had the bills been changed outside the failed transaction, they would already be counted
        // under the new code.
        QCOMPARE(countCode(to), 0);

        db().execute("DROP TRIGGER T_NO_RECODE");
        {
            ModalScript script({ModalScript::answerBox(&seen)});
            dialog.recodeButton()->click();
            QTRY_VERIFY(script.finished());
        }
        QCOMPARE(seen, QStringLiteral("编码修改成功，刷新客户供应商资料窗口将会看到已修改的编码。"));
        QCOMPARE(countCode("K1"), 0);
        QCOMPARE(countCode(to), 3);
    }

    // With a page size of 2 the list loads K1 and K2. K3 lies on the next page and must keep its
    // empty code.
    void pinyinCodesAreWrittenForTheLoadedPageOnly()
    {
        addPartner(QStringLiteral("K1"), QStringLiteral("华联"));
        addPartner(QStringLiteral("K2"), QStringLiteral("大润发"));
        addPartner(QStringLiteral("K3"), QStringLiteral("物美"));
        db().execute("UPDATE ZLCUSTOM SET IMCODE = NULL");   // records of an account set from before they were computed
        // Has to be set before refresh(), which loads the page.
        m_set.state.iPageSize = 2;
        TfrmZlCustom list(*m_set.dm);
        list.refresh(QString());
        // The box has to be answered for the run to end, but its text is not checked here.
        ModalScript script({ModalScript::answerBox(nullptr)});
        list.generatePinyin();
        QTRY_VERIFY(script.finished());
        QCOMPARE(Partners::load(db(), "K1").pinyin, QStringLiteral("HL"));
        QCOMPARE(Partners::load(db(), "K2").pinyin, QStringLiteral("DRF"));
        QCOMPARE(Partners::load(db(), "K3").pinyin, QString());
    }
};

// The tests create widgets, which need a GUI application, hence the GUI form of the main macro.
QS_TEST_GUI_MAIN(TestCustomers)
#include "tst_customers.moc"
