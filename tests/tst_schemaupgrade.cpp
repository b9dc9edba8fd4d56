#include "support/modalscript.h"
#include "support/testsupport.h"

#include "app/startup.h"
#include "database/dberror.h"
#include "schema/schemabuilder.h"
#include "schema/schemaupgrade.h"
#include "session/accountsetcatalogue.h"
#include "session/tdm.h"

#include <QDir>
#include <QFile>

using SchemaUpgrade::Target;

namespace {

const QStringList ReportIndexes = {"IX_BUSBILL_BILLTYPE", "IX_LRBILL_BILLTYPE", "IX_RKBILL_BILLTYPE", "IX_DBBILL_DDATE",
                                   "IX_PDBILL_DDATE",     "IX_BUSBILL_2_SPCODE", "IX_LRBILL_2_BILLCODE", "IX_PDBILL_2_SPCODE"};

int indexCount(Connection &db)
{
    int n = 0;
    for (const QString &name : ReportIndexes)
        n += db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :n"), {{"n", name}}).toInt();
    return n;
}

} // namespace

// Account sets and catalogues know the version of their tables: a new one is of this build's
// version, an older one is brought up to it when opened (after a backup is offered), a newer
// one is refused.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A copy of the template made as the template was before versions were kept: no version
    // table, none of the report indexes.
    QString oldAccountSet(const QString &name, const std::function<void(Connection &)> &more = {})
    {
        QDir().mkpath(m_dir.filePath("data"));
        const QString path = m_dir.filePath(QStringLiteral("data/%1.FDB").arg(name));
        QFile::remove(path);
        if (!QFile::copy(TestSupport::templatePath(), path))
            return QString();
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Connection db;
        db.open(ConnectionParams::local(path));
        db.execute("DROP TABLE QSSCHEMA");
        for (const QString &index : ReportIndexes)
            db.execute(QStringLiteral("DROP INDEX %1").arg(index));
        if (more)
            more(db);
        db.close();
        return path;
    }

    std::unique_ptr<Tdm> openWithTdm(GlobalState &state, const QString &name)
    {
        state = GlobalState();
        state.sAppPath = m_dir.path() + u'/';
        state.sDBName = name;
        return std::make_unique<Tdm>(state);
    }

private slots:
    void newDatabasesAreOfThisBuildsVersion()
    {
        Connection db;
        db.open(ConnectionParams::local(TestSupport::templatePath()));
        QCOMPARE(SchemaUpgrade::version(db), SchemaUpgrade::latest(Target::AccountSet));
        QVERIFY(!SchemaUpgrade::needed(db, Target::AccountSet));
        QCOMPARE(indexCount(db), ReportIndexes.size());
        db.close();

        QTemporaryDir fresh;
        SchemaBuilder::createCatalogue(fresh.filePath("MUTILDB.FDB"));
        db.open(ConnectionParams::local(fresh.filePath("MUTILDB.FDB")));
        QCOMPARE(SchemaUpgrade::version(db), SchemaUpgrade::latest(Target::Catalogue));
    }

    // The account set of an earlier build opens, is offered a backup, gets its indexes and
    // version, and a second upgrade finds nothing to do; one left between the two halves of
    // the first step (table made, row not written) is finished the same way.
    void anOldAccountSetGetsTheNewIndexesWhenOpened()
    {
        for (const bool interrupted : {false, true}) {
            const QString path = oldAccountSet("old", [interrupted](Connection &db) {
                if (interrupted)
                    db.execute("CREATE TABLE QSSCHEMA (ID INTEGER NOT NULL PRIMARY KEY, VERSION INTEGER NOT NULL)");
            });
            QVERIFY(!path.isEmpty());
            GlobalState state;
            auto dm = openWithTdm(state, "old");
            QVERIFY(dm->create().ok());
            QCOMPARE(SchemaUpgrade::version(dm->connection()), 0);
            QCOMPARE(indexCount(dm->connection()), 0);

            int backups = 0;
            QString asked;
            {
                ModalScript script({ModalScript::answerBox(&asked, true)});
                QVERIFY(UpgradeAccountSet(*dm, [&] { ++backups; }));
                QVERIFY(script.finished());
            }
            QVERIFY(asked.contains(QStringLiteral("升级前先备份")));
            QCOMPARE(backups, 1);
            QCOMPARE(indexCount(dm->connection()), ReportIndexes.size());
            QCOMPARE(SchemaUpgrade::version(dm->connection()), SchemaUpgrade::latest(Target::AccountSet));
            // nothing more to do: no question, no backup
            QVERIFY(UpgradeAccountSet(*dm, [&] { ++backups; }));
            QCOMPARE(backups, 1);
            QCOMPARE(dm->connection().scalar("SELECT COUNT(*) FROM QSSCHEMA").toInt(), 1);
        }
    }

    // An account set or a catalogue of a newer build is refused with a clear message and is
    // left as it was.
    void aNewerDatabaseIsRefused()
    {
        const int newer = SchemaUpgrade::latest(Target::AccountSet) + 1;
        QVERIFY(!oldAccountSet("newer", [newer](Connection &db) {
                     db.execute("CREATE TABLE QSSCHEMA (ID INTEGER NOT NULL PRIMARY KEY, VERSION INTEGER NOT NULL)");
                 }).isEmpty());
        {
            Connection db;
            db.open(ConnectionParams::local(m_dir.filePath("data/newer.FDB")));
            db.execute("INSERT INTO QSSCHEMA (ID, VERSION) VALUES (1, :v)", {{"v", newer}});
        }
        GlobalState state;
        auto dm = openWithTdm(state, "newer");
        const Outcome opened = dm->create();
        QVERIFY(!opened.ok());
        QVERIFY(!opened.isError());   // not the connection settings' fault
        QVERIFY2(opened.message.contains(QStringLiteral("较新版本")), qPrintable(opened.message));
        QVERIFY(!dm->connection().isOpen());

        QTemporaryDir folder;
        SchemaBuilder::createCatalogue(SchemaBuilder::catalogueIn(folder.path()));
        {
            Connection db;
            db.open(ConnectionParams::local(SchemaBuilder::catalogueIn(folder.path())));
            db.execute("UPDATE QSSCHEMA SET VERSION = 99");
        }
        QVERIFY_THROWS_EXCEPTION(DbError, AccountSetCatalogue::openLocal(folder.path()));
    }

    // A catalogue of an earlier build gets its version when opened.
    void anOldCatalogueIsUpgradedWhenOpened()
    {
        QTemporaryDir folder;
        const QString path = SchemaBuilder::catalogueIn(folder.path());
        SchemaBuilder::createCatalogue(path);
        {
            Connection db;
            db.open(ConnectionParams::local(path));
            db.execute("DROP TABLE QSSCHEMA");
        }
        auto catalogue = AccountSetCatalogue::openLocal(folder.path());
        Connection db;
        db.open(ConnectionParams::local(path));
        QCOMPARE(SchemaUpgrade::version(db), SchemaUpgrade::latest(Target::Catalogue));
    }
};

QS_TEST_GUI_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
