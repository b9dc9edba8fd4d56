/*
 * Builds the two database files once in a temporary folder and checks them through Firebird's
 * system tables and their own rows. initTestCase() lets the builder make both and opens the
 * template on m_db, the connection that all but the catalogue test query. Qt Test runs the
 * functions in the order they are declared, and rows written by one stay for the next, so a new
 * insert must not upset a count made further down. columnType() and primaryKey() turn system table
 * rows into the short forms that the data tables below spell out.
 */
#include "support/testsupport.h"

#include "database/connection.h"
#include "database/dberror.h"
#include "schema/schemabuilder.h"
#include "bills/billkinds.h"
#include "printing/reporttemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// The template account set and the catalogue, built by the schema builder as the program's
// tool builds them.
class TestSchema : public QObject
{
    Q_OBJECT

private:
    // Declared before m_db on purpose of lifetime: members are destroyed in reverse order, so the
    // connection goes before the folder with its files is removed.
    QTemporaryDir m_dir;
    QString m_template;
    QString m_catalogue;
    Connection m_db;

    // "NUMERIC(18,4)", "VARCHAR(1000)", "BOOLEAN", "DATE", "INTEGER", "BLOB", ...
    QString columnType(const QString &table, const QString &column)
    {
        // A column's row in RDB$RELATION_FIELDS only names its field definition, and the type is
        // stored there, in RDB$FIELDS. The character set needs a LEFT JOIN because numbers and
        // dates have none; an inner join would drop them and report them as missing. Unquoted
        // names are stored in upper case, hence toUpper() on both parameters.
        DataSet d = m_db.query(
            "SELECT f.RDB$FIELD_TYPE AS T, f.RDB$FIELD_SUB_TYPE AS ST, f.RDB$FIELD_PRECISION AS P, "
            "f.RDB$FIELD_SCALE AS S, f.RDB$CHARACTER_LENGTH AS L, cs.RDB$CHARACTER_SET_NAME AS CS "
            "FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
            "LEFT JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
            "WHERE r.RDB$RELATION_NAME = :t AND r.RDB$FIELD_NAME = :c",
            {{"t", table.toUpper()}, {"c", column.toUpper()}});
        // No row means that the table or the column does not exist. Some test rows expect exactly
        // this answer.
        if (d.isEmpty())
            return QStringLiteral("missing");
        const int t = int(d.integer(0, "T"));
        switch (t) {
        case 37:
            // Another character set becomes part of the returned text, so the comparison fails and
            // names it.
            if (d.text(0, "CS").trimmed() != QLatin1String("UNICODE_FSS"))
                return QStringLiteral("VARCHAR in ") + d.text(0, "CS").trimmed();
            // L is the length in characters. The byte length would be larger, since UNICODE_FSS
            // reserves three bytes for each character: 3000 for VARCHAR(1000).
            return QStringLiteral("VARCHAR(%1)").arg(d.integer(0, "L"));
        case 16:
            // NUMERIC with 18 digits is stored as a 64-bit integer, and only the sub type tells it
            // from a plain BIGINT. The scale is kept negative, so -4 has to be turned round to
            // give NUMERIC(18,4).
            if (d.integer(0, "ST") != 0)
                return QStringLiteral("NUMERIC(%1,%2)").arg(d.integer(0, "P")).arg(-d.integer(0, "S"));
            return QStringLiteral("BIGINT");
        case 8:
            return QStringLiteral("INTEGER");
        case 12:
            return QStringLiteral("DATE");
        case 23:
            return QStringLiteral("BOOLEAN");
        case 261:
            return QStringLiteral("BLOB");
        default:
            // An unexpected type code goes into the text, so the failed comparison shows which one
            // it was.
            return QStringLiteral("type %1").arg(t);
        }
    }

    // Returns the key's columns in key order, or an empty list when the table has no primary key.
    QStringList primaryKey(const QString &table)
    {
        // The constraint only names its index; the columns are that index's segments. Without the
        // ORDER BY the columns of a compound key could come in any order. TRIM removes the blanks
        // that pad system names.
        DataSet d = m_db.query(
            "SELECT TRIM(s.RDB$FIELD_NAME) AS F FROM RDB$RELATION_CONSTRAINTS c "
            "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
            "WHERE c.RDB$RELATION_NAME = :t AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY s.RDB$FIELD_POSITION",
            {{"t", table.toUpper()}});
        QStringList fields;
        for (int r = 0; r < d.rowCount(); ++r)
            fields << d.text(r, "F");
        return fields;
    }

private slots:
    // Runs once before the other functions; if a check fails here, Qt Test runs none of them.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_template = m_dir.filePath("qsSale.FDB");
        m_catalogue = m_dir.filePath("MUTILDB.FDB");
        // ensureDataFolder() returns the paths of the files it created, the template first. A
        // second call on the same folder returns an empty list, which
        // builderNeverOverwritesAnExistingFile() checks.
        QCOMPARE(SchemaBuilder::ensureDataFolder(m_dir.path()), QStringList({m_template, m_catalogue}));
        m_db.open(ConnectionParams::local(m_template));
    }

    // Compares the full set of names, so a table too many fails just like a missing one.
    void everyTableIsThere()
    {
        const QStringList expected = {
            "ZLSPINFO", "ZLCUSTOM", "ZLEMPLOYEE", "ZLCKINFO", "ZLSPCLASS", "ZLCUSTOMCLASS", "ZLEMPLOYEECLASS",
            "ZLTYPE", "ZLCOMPANY", "ZLUSERINFO", "ZLFUNMODULE", "ZLUSERMODULE", "SYSFIELDINFO", "REPORTS",
            "TABLE_EX2", "BUSBILL", "BUSBILL_2", "LRBILL", "LRBILL_2", "RKBILL", "RKBILL_2", "DBBILL",
            "DBBILL_2", "PDBILL", "PDBILL_2", "STOCKINFO", "SKFKBILL", "QSSCHEMA"};
        // The system flag can be null for user tables, and COALESCE keeps those in the result.
        DataSet d = m_db.query("SELECT TRIM(RDB$RELATION_NAME) AS N FROM RDB$RELATIONS "
                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
        QStringList actual;
        for (int r = 0; r < d.rowCount(); ++r)
            actual << d.text(r, "N");
        // The expected names are grouped by subject, so a copy is sorted to match the query's
        // order.
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(actual, sorted);
    }

    // Qt Test pairs this function with columnsHaveTheirTypes() by its name and runs that test once
    // for each row added here, with the row's tag in the report.
    void columnsHaveTheirTypes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        // money, prices and quantities
        for (const char *c : {"SPINPRICE", "SPOUTPRICE", "SPLOW", "SPHI"})
            QTest::newRow(c) << "ZLSPINFO" << c << "NUMERIC(18,4)";
        for (const char *c : {"BILLMONEY", "BILLQTY", "YHMONEY", "YSMONEY", "GETEDMONEY", "WLMONEY"})
            QTest::newRow(qPrintable(QStringLiteral("BUSBILL.") + c)) << "BUSBILL" << c << "NUMERIC(18,4)";
        // The tag carries the table name because columns such as SPQTY and SPMONEY occur in
        // several tables.
        for (const char *c : {"SPPRICE", "SPQTY", "JK", "JKPRICE", "SPMONEY", "SPINPRICE", "SPINMONEY"})
            QTest::newRow(qPrintable(QStringLiteral("BUSBILL_2.") + c)) << "BUSBILL_2" << c << "NUMERIC(18,4)";
        for (const char *t : {"LRBILL_2", "RKBILL_2", "DBBILL_2"})
            QTest::newRow(qPrintable(QString(t) + ".SPMONEY")) << t << "SPMONEY" << "NUMERIC(18,4)";
        for (const char *c : {"SPSYSQTY", "SPPDQTY", "SPQTY"})
            QTest::newRow(qPrintable(QStringLiteral("PDBILL_2.") + c)) << "PDBILL_2" << c << "NUMERIC(18,4)";
        QTest::newRow("stock quantity") << "STOCKINFO" << "SPQTY" << "NUMERIC(18,4)";
        QTest::newRow("stock cost") << "STOCKINFO" << "SPPRICE" << "NUMERIC(18,4)";
        QTest::newRow("collected") << "SKFKBILL" << "BILLMONEY" << "NUMERIC(18,4)";
        // booleans
        for (const char *t : {"BUSBILL", "LRBILL", "RKBILL", "DBBILL", "PDBILL"}) {
            // The audit and print flags are checked on each of the five bill header tables, while
            // the settled flag is checked on BUSBILL only.
            QTest::newRow(qPrintable(QString(t) + ".ISSH")) << t << "ISSH" << "BOOLEAN";
            QTest::newRow(qPrintable(QString(t) + ".ISPRINT")) << t << "ISPRINT" << "BOOLEAN";
        }
        QTest::newRow("settled") << "BUSBILL" << "ISOVER" << "BOOLEAN";
        QTest::newRow("goods state") << "ZLSPINFO" << "SPSTATE" << "BOOLEAN";
        QTest::newRow("partner state") << "ZLCUSTOM" << "CUSSTATE" << "BOOLEAN";
        QTest::newRow("employee state") << "ZLEMPLOYEE" << "EMPSTATE" << "BOOLEAN";
        QTest::newRow("warehouse state") << "ZLCKINFO" << "CKSTATE" << "BOOLEAN";
        QTest::newRow("template offered") << "REPORTS" << "ISVISIBLE" << "BOOLEAN";
        // dates, integers, blobs and text sizes
        QTest::newRow("business date") << "BUSBILL" << "DDATE" << "DATE";
        QTest::newRow("joining date") << "ZLEMPLOYEE" << "EMPINDATE" << "DATE";
        QTest::newRow("department") << "LRBILL" << "DEPTID" << "INTEGER";
        QTest::newRow("line number") << "BUSBILL_2" << "SH" << "INTEGER";
        // Operator state and rights are integers, unlike the BOOLEAN states of goods, partners,
        // employees and warehouses, so SQL has to compare them with a number.
        QTest::newRow("operator state") << "ZLUSERINFO" << "USESTATE" << "INTEGER";
        QTest::newRow("rights tick") << "ZLUSERMODULE" << "CANPOP" << "INTEGER";
        QTest::newRow("template") << "REPORTS" << "REPORTOBJ" << "BLOB";
        // Widths belong to the table, not to the kind of value: a goods code has 1000 characters
        // here but 500 in STOCKINFO, and a warehouse name has 500 in ZLCKINFO but 200 on a bill.
        QTest::newRow("goods code") << "ZLSPINFO" << "SPCODE" << "VARCHAR(1000)";
        QTest::newRow("goods spare") << "ZLSPINFO" << "SPFIELD5" << "VARCHAR(200)";
        QTest::newRow("employee sex") << "ZLEMPLOYEE" << "EMPSEX" << "VARCHAR(10)";
        QTest::newRow("warehouse") << "ZLCKINFO" << "CKNAME" << "VARCHAR(500)";
        QTest::newRow("requisition number") << "LRBILL" << "BILLCODE" << "VARCHAR(50)";
        QTest::newRow("requisition note") << "LRBILL" << "BILLNOTE" << "VARCHAR(500)";
        QTest::newRow("bill warehouse") << "BUSBILL" << "CKNAME" << "VARCHAR(200)";
        QTest::newRow("transfer from") << "DBBILL" << "OUTCK" << "VARCHAR(200)";
        QTest::newRow("stock goods") << "STOCKINFO" << "SPCODE" << "VARCHAR(500)";
        QTest::newRow("log text") << "TABLE_EX2" << "FIELD04" << "VARCHAR(500)";
        QTest::newRow("header spare") << "PDBILL" << "FIELD2" << "VARCHAR(200)";
        // "missing" is what columnType() returns for an unknown column, so these last two rows
        // prove that a column is absent.
        QTest::newRow("header has no FIELD1") << "BUSBILL" << "FIELD1" << "missing";
        QTest::newRow("transfer has no warehouse") << "DBBILL" << "CKNAME" << "missing";
    }
    void columnsHaveTheirTypes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QCOMPARE(columnType(table, column), type);
    }

    void keysAreDeclared_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("key");
        QTest::newRow("goods") << "ZLSPINFO" << QStringList{"SPCODE"};
        QTest::newRow("partners") << "ZLCUSTOM" << QStringList{"CUSCODE"};
        // The empty list asserts that there is no primary key, so employee rows are not kept
        // unique by one.
        QTest::newRow("employees have none") << "ZLEMPLOYEE" << QStringList{};
        QTest::newRow("warehouses") << "ZLCKINFO" << QStringList{"CKNAME"};
        QTest::newRow("operators") << "ZLUSERINFO" << QStringList{"USERCODE"};
        QTest::newRow("templates") << "REPORTS" << QStringList{"REPORTNAME"};
        QTest::newRow("log") << "TABLE_EX2" << QStringList{"FIELD01"};
        // The order counts: the warehouse leads the key and the goods code follows, giving one
        // stock row for each pair.
        QTest::newRow("stock") << "STOCKINFO" << QStringList{"CKNAME", "SPCODE"};
        QTest::newRow("collections") << "SKFKBILL" << QStringList{"BILLCODE"};
        // The bill number alone is the key, so kinds that share a header table cannot use the same
        // number twice.
        for (const char *t : {"BUSBILL", "LRBILL", "RKBILL", "DBBILL", "PDBILL"})
            QTest::newRow(t) << t << QStringList{"BILLCODE"};
        for (const char *t : {"ZLTYPE", "ZLSPCLASS", "ZLCUSTOMCLASS", "ZLEMPLOYEECLASS"})
            QTest::newRow(t) << t << QStringList{"ID"};
    }
    void keysAreDeclared()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, key);
        QCOMPARE(primaryKey(table), key);
    }

    // The inserts leave the key column out, so a key that is not filled in by the database makes
    // them fail.
    void generatedKeysAreFilledByTheDatabase()
    {
        for (const char *table : {"ZLSPCLASS", "ZLCUSTOMCLASS", "ZLEMPLOYEECLASS"}) {
            m_db.execute(QStringLiteral("INSERT INTO %1 (PARENTID, CLASSNAME) VALUES (0, '甲')").arg(table));
            m_db.execute(QStringLiteral("INSERT INTO %1 (PARENTID, CLASSNAME) VALUES (0, '乙')").arg(table));
            // Two rows exactly also shows that the class tables start out empty. Ordered by ID,
            // the second key must be the larger one.
            DataSet d = m_db.query(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(table));
            QCOMPARE(d.rowCount(), 2);
            QVERIFY(d.integer(0, "ID") > 0);
            QVERIFY(d.integer(1, "ID") > d.integer(0, "ID"));
        }
        m_db.execute("INSERT INTO TABLE_EX2 (FIELD02, FIELD03, FIELD04) VALUES ('管理员', '2026-12-13 10:00:00', 'x')");
        QVERIFY(m_db.scalar("SELECT MAX(FIELD01) FROM TABLE_EX2").toLongLong() > 0);
        // ZLTYPE already holds seeded rows, so its key has to go on from the highest of them. A
        // counter starting again at 1 would run into a seeded ID.
        qint64 before = m_db.scalar("SELECT MAX(ID) FROM ZLTYPE").toLongLong();
        m_db.execute("INSERT INTO ZLTYPE (TYPENAME, TYPE) VALUES ('紫色', 1)");
        QCOMPARE(m_db.scalar("SELECT ID FROM ZLTYPE WHERE TYPENAME = '紫色'").toLongLong(), before + 1);
    }

    void seedRowsAreThere()
    {
        // Exactly one operator may exist in a new account set, so no other test here may add one.
        DataSet admin = m_db.query("SELECT * FROM ZLUSERINFO");
        QCOMPARE(admin.rowCount(), 1);
        QCOMPARE(admin.text(0, "USERCODE"), QString("admin"));
        QCOMPARE(admin.text(0, "USERNAME"), QStringLiteral("管理员"));
        QCOMPARE(admin.integer(0, "USESTATE"), 1);
        QCOMPARE(admin.text(0, "USERPASSWORD"), QString());

        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM ZLCOMPANY").toLongLong(), 1);

        // At least one row is asked for, not an exact number, because the test before this one has
        // added a row of type 1. The message names the type that has none.
        for (int kind : {1, 6, 7, 8, 10, 11})
            QVERIFY2(m_db.scalar("SELECT COUNT(*) FROM ZLTYPE WHERE TYPE = :k", {{"k", kind}}).toLongLong() > 0,
                     qPrintable(QString::number(kind)));

        QCOMPARE(m_db.scalar("SELECT SHOWNAME FROM SYSFIELDINFO WHERE FTABLENAME = 'ZLSPINFO' AND FFIELDNAME = 'SPCODE'").toString(),
                 QStringLiteral("商品编码"));
        // An exact count: adding or removing a field description for BUSBILL_2 means changing this
        // number too.
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM SYSFIELDINFO WHERE FTABLENAME = 'BUSBILL_2'").toLongLong(), 22);
    }

    // A new account set holds exactly the templates of the source folder: each file's print
    // kind and order from its name, its name from its title, its bytes as they are. A template
    // added to (or taken from) the folder, or a stale resource list, fails here.
    void theTemplatesAreTheFoldersFiles()
    {
        // The folder is read from the source tree through a path fixed at compile time, so the
        // test needs the sources in place when it runs.
        QDir folder(QStringLiteral(QS_SOURCE_DIR "/src/core/schema/reports"));
        const QStringList files = folder.entryList(QDir::Files, QDir::Name);
        // Guards against a wrong path, which would give an empty list and leave the loop below
        // with nothing to check.
        QVERIFY(files.size() >= 27);
        const DataSet rows = m_db.query("SELECT TYPE, ORDERNO, REPORTNAME, REPORTOBJ FROM REPORTS ORDER BY TYPE, ORDERNO");
        // The loop below goes over files only, so it would not notice a row without a file; the
        // equal count does.
        QCOMPARE(rows.rowCount(), files.size());
        // A file named kind12-3.fr3 would give the captures 12 and 3, to be found as TYPE 12 and
        // ORDERNO 3. A name that does not fit fails the test, so no other files can be kept in
        // this folder.
        static const QRegularExpression name(QStringLiteral("^kind(\\d+)-(\\d+)\\.fr3$"));
        for (const QString &file : files) {
            const QRegularExpressionMatch m = name.match(file);
            QVERIFY2(m.hasMatch(), qPrintable(file));
            QFile f(folder.filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            ReportTemplate t;
            QString error;
            // Parsed for the title only, which must equal REPORTNAME. The stored template is
            // compared with the raw bytes, so even a change in white space counts.
            QVERIFY2(ReportTemplate::fromXml(bytes, &t, &error), qPrintable(file + u' ' + error));
            int found = -1;
            // Finds the row by kind and order together, since neither number alone has to be
            // unique.
            for (int r = 0; r < rows.rowCount(); ++r)
                if (rows.integer(r, "TYPE") == m.captured(1).toInt() && rows.integer(r, "ORDERNO") == m.captured(2).toInt())
                    found = r;
            QVERIFY2(found >= 0, qPrintable(file));
            QCOMPARE(rows.text(found, "REPORTNAME"), t.title);
            QCOMPARE(rows.value(found, QStringLiteral("REPORTOBJ")).toByteArray(), bytes);
        }
        // every bill kind has its slip
        for (const BillKind &k : BillKinds::all())
            QVERIFY2(m_db.scalar("SELECT COUNT(*) FROM REPORTS WHERE TYPE = :t", {{"t", int(k.printKind)}}).toInt() > 0, k.code);
    }

    void everyRightsControlledMenuItemHasAModuleRow()
    {
        const QStringList menuItems = {
            "mmSysSet", "mmOperMan", "mmBackup", "mmRest", "mmSQL", "mmClean", "mmSpInfo", "mmCustom", "mmEmp",
            "mmCkInfo", "mmColor", "mmPinPai", "mmSpKG", "mmDW", "mmMoneyType", "mmShType", "mmCarNO", "mmOutType",
            "mmInType", "mmCKJH", "mmCKTH", "mmSXCH", "mmSXTH", "mmCKPD", "mmCKDB", "mmLRCH", "mmLRTH", "mmSCRK",
            "mmSPRK", "mmSPCK", "mmViewStock", "mmJXCSUM", "mmJXCDetail", "mmInOutDetailByDept",
            "mmInOutDetailByUnit", "mmSXCHDetail", "mmSXTHDetail", "mmCKJHDetail", "mmCKTHDetail", "mmSPRKDetail",
            "mmSPCKDetail", "mmLRCHDetail", "mmLRTHDetail", "mmSCRKDetail", "mmKCPDDetail", "mmCKDBDetail",
            "mmCKCount", "mmXSCount", "mmLRCount", "mmOtherCount", "mmSCCount", "mmYs", "mmYf", "mmSpLR",
            "mmBillLR", "mmDaySaleReport", "mmMonthSaleReport", "mmYearSaleReport", "mmkhsum", "mmEmpSum"};
        // Rows with IFFORM = 1 stand for functions; their buttons are rows of the same table with
        // IFFORM = 0. UPKEY holds the MAINKEY of the row above.
        DataSet functions = m_db.query("SELECT MAINKEY, UPKEY, MODULEENNAME FROM ZLFUNMODULE WHERE IFFORM = 1");
        QStringList names;
        for (int r = 0; r < functions.rowCount(); ++r)
            names << functions.text(r, "MODULEENNAME");
        // Only a missing row fails here; extra function rows are allowed unless they are among the
        // free items below. Upper and lower case are treated alike.
        for (const QString &item : menuItems)
            QVERIFY2(names.contains(item, Qt::CaseInsensitive), qPrintable(item));
        // what must stay open to every operator has no row
        for (const char *free : {"mmModPas", "mmModWenTi", "mmLock", "mmOut", "mmClose", "N9", "mmHelp", "mmAbout"})
            QVERIFY2(!names.contains(QString(free), Qt::CaseInsensitive), free);

        // controls hang under a function row, functions under a top-level group
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM ZLFUNMODULE c WHERE c.IFFORM = 0 AND c.UPKEY <> 0 AND NOT EXISTS "
                             "(SELECT 1 FROM ZLFUNMODULE f WHERE f.MAINKEY = c.UPKEY AND f.IFFORM = 1)").toLongLong(), 0);
        // Like the query before it, this counts offenders, so 0 is the good result. The one before
        // looks for controls whose parent is not a function, this one for functions whose parent
        // is not a top row, meaning one with UPKEY 0.
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM ZLFUNMODULE f WHERE f.IFFORM = 1 AND NOT EXISTS "
                             "(SELECT 1 FROM ZLFUNMODULE g WHERE g.MAINKEY = f.UPKEY AND g.UPKEY = 0)").toLongLong(), 0);
        // The sales delivery's function serves as the sample. Sorting by MAINKEY makes the order
        // of its buttons part of the check.
        DataSet billControls = m_db.query("SELECT c.MODULEENNAME FROM ZLFUNMODULE c JOIN ZLFUNMODULE f ON f.MAINKEY = c.UPKEY "
                                          "WHERE f.MODULEENNAME = 'mmSXCH' ORDER BY c.MAINKEY");
        QStringList controls;
        for (int r = 0; r < billControls.rowCount(); ++r)
            controls << billControls.text(r, "MODULEENNAME");
        QCOMPARE(controls, QStringList({"btnAdd", "btnMod", "btnDel", "btnSh", "btnNoSh", "btnPrint", "btnExcel"}));
    }

    // SPCODE is the primary key, so under a collation that ignores case the second insert would
    // already be refused as a duplicate.
    void codesDifferingOnlyInCaseAreDifferentRows()
    {
        m_db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('sa001', '小写')");
        m_db.execute("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('SA001', '大写')");
        QCOMPARE(m_db.scalar("SELECT SPNAME FROM ZLSPINFO WHERE SPCODE = 'SA001'").toString(), QStringLiteral("大写"));
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM ZLSPINFO WHERE SPCODE IN ('sa001', 'SA001')").toLongLong(), 2);
    }

    void databaseUsesTheProgramsPageSizeAndCharacterSet()
    {
        // MON$DATABASE describes the database this connection is attached to, so the values are
        // those of the built file.
        QCOMPARE(m_db.scalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt(), 16384);
        QCOMPARE(m_db.scalar("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(), QString("UNICODE_FSS"));
        // Dialect 3 matters for the types above: in dialect 1 DATE also carries a time, and
        // NUMERIC(18,4) is kept as a floating point number.
        QCOMPARE(m_db.scalar("SELECT MON$SQL_DIALECT FROM MON$DATABASE").toInt(), 3);
    }

    void catalogueListsAccountSets()
    {
        // The catalogue is a database of its own, so it gets a local connection that ends with
        // this function and leaves m_db on the template.
        Connection cat;
        cat.open(ConnectionParams::local(m_catalogue));
        QCOMPARE(cat.scalar("SELECT COUNT(*) FROM MUTILDBTABLE").toLongLong(), 0);
        // ID and UID are left out: the database must fill the first with a positive number, while
        // the second stays null. The bound text and date must come back unchanged.
        cat.execute("INSERT INTO MUTILDBTABLE (DBNAME, DBPWD, DBDATE, DBNOTE) VALUES (:n, :p, :d, :note)",
                    {{"n", "二〇二六年"}, {"p", "x"}, {"d", QDate(2026, 12, 13)}, {"note", "测试账套"}});
        DataSet d = cat.query("SELECT ID, DBNAME, DBDATE, UID FROM MUTILDBTABLE");
        QVERIFY(d.integer(0, "ID") > 0);
        QCOMPARE(d.text(0, "DBNAME"), QStringLiteral("二〇二六年"));
        QCOMPARE(d.date(0, "DBDATE"), QDate(2026, 12, 13));
        QVERIFY(d.isNull(0, "UID"));
    }

    void builderNeverOverwritesAnExistingFile()
    {
        const QFileInfo before(m_template);
        // The builder must throw when its target exists, rather than replace it; the template is
        // even open on m_db at this moment.
        QVERIFY_THROWS_EXCEPTION(DbError, SchemaBuilder::createAccountSet(m_template));
        QVERIFY_THROWS_EXCEPTION(DbError, SchemaBuilder::createCatalogue(m_catalogue));
        QCOMPARE(QFileInfo(m_template).size(), before.size());
        // With both files present nothing is created, so the list of new files is empty.
        QVERIFY(SchemaBuilder::ensureDataFolder(m_dir.path()).isEmpty());
        // The refused calls must not leave a file with the .building suffix beside the template.
        QVERIFY(!QFileInfo::exists(m_template + ".building"));
        // the template still opens and holds what this test wrote into it
        QVERIFY(m_db.scalar("SELECT COUNT(*) FROM ZLUSERINFO").toLongLong() == 1);
    }
};

QS_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
