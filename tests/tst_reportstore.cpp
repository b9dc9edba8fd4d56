/*
 * Checks the helpers that format amounts and barcodes for report templates, and the store that
 * imports, orders, hides, renames, exports and removes report formats. Each test function and each
 * data row starts on a fresh copy of the template database, so names imported by one do not
 * collide with those of the next. The temporary folder is shared and also holds the files to
 * import and the exported ones. Refusals are mostly recognised by their message, so a change of
 * wording breaks these tests.
 */
#include "support/testsupport.h"

#include "printing/reportfunctions.h"
#include "printing/reportstore.h"

#include <QFile>

// The template store of the print dialog on a real account set.
class TestReportStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Connection m_db;

    // The file is closed when f goes out of scope, so its bytes are on disk before the caller
    // passes the path on.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    void init()
    {
        QFile::remove(m_dir.filePath("test.FDB"));
        m_db.open(ConnectionParams::local(TestSupport::copyTemplate(m_dir)));
    }
    void cleanup() { m_db.close(); }

    void templateFunctions()
    {
        // The minus sign becomes a leading word, .5 becomes five tenths, and the empty hundredths
        // are still spelled out as zero.
        QCOMPARE(ReportFunctions::SmallToBig(*Decimal::parse("-12.5")), QStringLiteral("负壹拾贰元伍角零分"));
        // Digits at odd places sum to 26, those at even places to 34; 26 + 3 * 34 = 128, and 2 is
        // missing to the next ten.
        QCOMPARE(ReportFunctions::ean13("690123456789"), QString("6901234567892"));
        QCOMPARE(ReportFunctions::ean13("400638133393"), QString("4006381333931"));
        // Both calls give -1: the first has too few digits, the second has twelve characters but
        // ends in a letter.
        QCOMPARE(ReportFunctions::ean13CheckDigit("12345"), -1);
        QCOMPARE(ReportFunctions::ean13CheckDigit("69012345678a"), -1);
    }

    void importRefusesInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // Two faults at once, a blank name and a file that does not exist: the name is reported
        // first.
        QTest::newRow("blank name") << " " << "x" << "请输入报表格式名称。";
        QTest::newRow("blank file") << "送货单" << "" << "请选择格式文件。";
        // The test stores this name under a different bill type first, so names must be unique
        // across types. "exists" is a marker the test replaces with the path of a real file.
        QTest::newRow("name of another kind") << "标签" << "exists" << "已存在该格式名称，请重新输入另外一个名称。";
        QTest::newRow("missing file") << "送货单" << "nothere.fr3" << "选择的格式文件已不存在，请重新选择。";
    }
    void importRefusesInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, message);
        ReportStore store(m_db);
        const QString existing = file("label.fr3", "<report/>");
        QVERIFY(store.importFile(int(TBillType::btBarCodeBySn), "标签", existing).ok());
        // An empty path stays empty; joined to the folder it would turn into a non-empty path and
        // miss the "no file chosen" check.
        const QString chosen = path == "exists" ? existing : path.isEmpty() ? QString() : m_dir.filePath(path);
        QCOMPARE(store.importFile(int(TBillType::btSXCH), name, chosen).message, message);
    }

    void templatesAreListedOrderedRenamedHiddenAndExported()
    {
        ReportStore store(m_db);
        const int kind = int(TBillType::btSXSK);   // a kind the new account set has no templates for
        const QByteArray bytes("<report name=\"送货单\"/>");
        const QString source = file("slip.fr3", bytes);
        QCOMPARE(store.importFile(kind, "送货单", source).message, QStringLiteral("导入成功，如需更改显示顺序，可点击更改序号进行排序"));
        // The same source file may be imported twice, as long as the names differ.
        QVERIFY(store.importFile(kind, "送货单二", source).ok());
        QCOMPARE(store.setOrder("送货单二", "abc").message, QStringLiteral("不是合法的数字，请输入数字。"));
        QVERIFY(store.setOrder("送货单", "5").ok());
        DataSet rows = store.list(kind, false);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.text(0, "REPORTNAME"), QStringLiteral("送货单二"));   // order 1 before 5

        QVERIFY(store.setVisible("送货单二", false).ok());
        QCOMPARE(store.list(kind, false).rowCount(), 1);
        QCOMPARE(store.list(kind, true).rowCount(), 2);   // hidden ones only on request

        // Surrounding blanks do not count as a change of name.
        QVERIFY(!store.rename("送货单", " 送货单 ").ok());   // the same name: nothing
        QVERIFY(store.rename("送货单", "门店送货单").ok());
        // The target is given without an extension and the export adds .fr3; the content must come
        // back byte for byte.
        const Outcome exported = store.exportTo("门店送货单", m_dir.filePath("out"));
        QCOMPARE(exported.message, QStringLiteral("已成功导出到：") + m_dir.filePath("out.fr3"));
        QFile f(m_dir.filePath("out.fr3"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QVERIFY(store.remove("门店送货单", kind).ok());
        // What remains is the hidden format, which is why the list is asked for hidden ones too.
        QCOMPARE(store.list(kind, true).rowCount(), 1);
    }
};

QS_TEST_MAIN(TestReportStore)
#include "tst_reportstore.moc"
