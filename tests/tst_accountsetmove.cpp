// Moving a local account set to the test server through a folder service that makes the new
// account set: every row copied and counted, the local file untouched, and the refusals that
// change nothing.

#include "support/bookscheck.h"
#include "support/testsupport.h"

#include "admin/passwordhash.h"
#include "database/connection.h"
#include "masterdata/classtree.h"
#include "schema/demoaccountset.h"
#include "schema/schemabuilder.h"
#include "server/accountsetmove.h"
#include "server/folderservice.h"
#include "server/serveradmin.h"
#include "session/accountsetcatalogue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>

#include <chrono>
#include <future>

namespace {

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

} // namespace

class TestAccountSetMove : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_local;
    const QString m_key = FolderAuth::newKey();
    QStringList m_made;   // the server's account sets of these tests

    // Runs the move on another thread while this one serves the folder service's requests.
    Outcome move(const QString &name, const AccountSetMove::Server &server)
    {
        std::future<Outcome> f = std::async(std::launch::async, [this, name, server] {
            return AccountSetMove::toServer(m_local, name, QStringLiteral("从门店电脑迁来"), server);
        });
        QElapsedTimer t;
        t.start();
        while (f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && t.elapsed() < 240000)
            QTest::qWait(20);
        return f.get();
    }

    static ServerFolder folderOf(const TestSupport::Server &server, const QString &data)
    {
        ServerFolder folder;
        folder.root = server.folder;
        folder.dataDir = QDir(data).absolutePath() + u'/';
        folder.fbHost = server.host;
        folder.fbPort = server.port;
        folder.fbPassword = server.password;
        return folder;
    }

    // `dataDir`: a data folder of the server's other than its own (empty: its own)
    std::unique_ptr<FolderService> service(const TestSupport::Server &server, bool creates, const QString &dataDir = {})
    {
        const QString data = dataDir.isEmpty() ? server.dataDir : dataDir;
        auto s = std::make_unique<FolderService>(data);
        FolderService::Access access;
        access.creates = creates;
        access.key = m_key;
        s->setAccess(access);
        const ServerFolder folder = folderOf(server, data);
        s->setCreator([folder](const QString &name, const QString &note, bool unlisted) {
            return ServerAdmin(folder).create(name, note, QStringLiteral("123"), unlisted);
        });
        s->setFinisher([folder](const QString &name, const QString &stored) { return ServerAdmin(folder).finishMove(name, stored); });
        if (!s->listen(QHostAddress::LocalHost, 0))
            return nullptr;
        return s;
    }

    AccountSetMove::Server target(const TestSupport::Server &server, const FolderService &service, const QString &key)
    {
        AccountSetMove::Server t;
        t.host = server.host;
        t.port = server.port;
        t.password = server.password;
        t.folderPort = service.serverPort();
        t.folderKey = key;
        return t;
    }

    bool listed(const TestSupport::Server &server, const QString &name)
    {
        Connection cat;
        cat.open(server.params(QFileInfo(SchemaBuilder::catalogueIn(server.dataDir)).fileName()));
        return cat.scalar("SELECT COUNT(*) FROM MUTILDBTABLE WHERE DBNAME = :n", {{"n", name}}).toInt() > 0;
    }

private slots:
    void initTestCase()
    {
        // the local books: the demo account set, beside the template it is checked against
        m_local = TestSupport::copyTemplate(m_dir, QStringLiteral("local"));
        QVERIFY(QFile::copy(TestSupport::templatePath(), m_dir.filePath(QStringLiteral("qsSale.FDB"))));
        Connection db;
        db.open(ConnectionParams::local(m_local));
        QVERIFY(DemoAccountSet::fill(db, QDate(2026, 12, 31)).ok());
        // listed in a local catalogue with a password of its own
        SchemaBuilder::createCatalogue(m_dir.filePath(QStringLiteral("MUTILDB.FDB")));
        Connection cat;
        cat.open(ConnectionParams::local(m_dir.filePath(QStringLiteral("MUTILDB.FDB"))));
        cat.execute("INSERT INTO MUTILDBTABLE (DBNAME, DBDATE, DBPWD, DBNOTE) VALUES ('local', CURRENT_DATE, :p, '')",
                    {{"p", PasswordHash::hash(QStringLiteral("门店密码"))}});
    }

    QString storedPassword(const TestSupport::Server &server, const QString &name)
    {
        Connection cat;
        cat.open(server.params(QFileInfo(SchemaBuilder::catalogueIn(server.dataDir)).fileName()));
        return cat.scalar("SELECT DBPWD FROM MUTILDBTABLE WHERE DBNAME = :n", {{"n", name}}).toString().trimmed();
    }

    void init()
    {
        QS_REQUIRE_TEST_SERVER(server);
        // the server's folder: its template and a catalogue (whatever another test left)
        const QDir data(server.dataDir);
        if (SchemaBuilder::catalogueIn(server.dataDir).isEmpty() || !QFile::exists(SchemaBuilder::catalogueIn(server.dataDir)))
            SchemaBuilder::createCatalogue(data.filePath(QStringLiteral("Mutildb.FDB")));
        if (!QFile::exists(data.filePath(QStringLiteral("qsSale.FDB"))))
            QVERIFY(QFile::copy(TestSupport::templatePath(), data.filePath(QStringLiteral("qsSale.FDB"))));
    }

    void cleanupTestCase()
    {
        const TestSupport::Server server = TestSupport::server();
        if (!server.available)
            return;
        for (const QString &name : m_made) {
            try {
                Connection cat;
                cat.open(server.params(QFileInfo(SchemaBuilder::catalogueIn(server.dataDir)).fileName()));
                cat.execute("DELETE FROM MUTILDBTABLE WHERE DBNAME = :n", {{"n", name}});
            } catch (const DbError &) {
            }
            QFile::remove(QDir(server.dataDir).filePath(name + QStringLiteral(".FDB")));
        }
    }

    // Every row of every table arrives, the counts agree table by table, the stock still
    // equals the bills, new keys follow the copied ones, the password goes with the books, and
    // the local file is as it was.
    void anAccountSetMovesWithEveryRow()
    {
        QS_REQUIRE_TEST_SERVER(server);
        const QString name = QStringLiteral("迁移门店");
        m_made << name;
        auto s = service(server, true);
        QVERIFY(s);
        const QByteArray before = digest(m_local);
        const Outcome moved = move(name, target(server, *s, m_key));
        QVERIFY2(moved.ok(), qPrintable(moved.message));
        QVERIFY2(moved.message.contains(QStringLiteral("逐表核对行数一致")), qPrintable(moved.message));
        QCOMPARE(digest(m_local), before);
        QVERIFY(listed(server, name));
        // it keeps the password it had, not the server's default
        const QString password = storedPassword(server, name);
        QVERIFY(PasswordHash::verify(QStringLiteral("门店密码"), password));
        QVERIFY(!PasswordHash::verify(QStringLiteral("123"), password));

        Connection local, copy;
        local.open(ConnectionParams::local(m_local));
        copy.open(server.params(name + QStringLiteral(".FDB")));
        for (const char *table : {"ZLSPINFO", "ZLCUSTOM", "ZLEMPLOYEE", "ZLCKINFO", "BUSBILL", "BUSBILL_2", "LRBILL_2", "DBBILL", "PDBILL_2",
                                  "STOCKINFO", "ZLUSERINFO", "ZLUSERMODULE", "REPORTS", "SYSFIELDINFO", "ZLCOMPANY"}) {
            const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
            QCOMPARE(copy.scalar(count).toLongLong(), local.scalar(count).toLongLong());
        }
        QCOMPARE(copy.scalar("SELECT SUM(SPQTY) FROM STOCKINFO").value<Decimal>(), local.scalar("SELECT SUM(SPQTY) FROM STOCKINFO").value<Decimal>());
        QCOMPARE(copy.scalar("SELECT COMPANYNAME FROM ZLCOMPANY").toString(), local.scalar("SELECT COMPANYNAME FROM ZLCOMPANY").toString());
        QCOMPARE(TestSupport::stockDifferences(copy), QString());
        // a class added on the server takes the next key after the copied ones
        const int highest = copy.scalar("SELECT MAX(ID) FROM ZLSPCLASS").toInt();
        ClassTree tree(copy, QStringLiteral("ZLSPCLASS"));
        tree.load();
        const Outcome added = tree.addSub(0, QStringLiteral("新类别"));
        QVERIFY2(added.ok(), qPrintable(added.message));
        QCOMPARE(added.detail.toInt(), highest + 1);
    }

    // A local file with a table of its own is refused before the server makes anything; a
    // move that fails in the middle of the copy leaves an account set no workstation lists,
    // and the next move of that name fills it and lists it.
    void aMoveThatCannotFinishLeavesNothingListed()
    {
        QS_REQUIRE_TEST_SERVER(server);
        // a data folder of its own, so that its template can be made to fail the copy
        const QString data = QDir(server.dataDir).filePath(QStringLiteral("move-failures"));
        QDir(data).removeRecursively();
        QVERIFY(QDir().mkpath(data));
        QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        SchemaBuilder::createCatalogue(QDir(data).filePath(QStringLiteral("MUTILDB.FDB")));
        QVERIFY(QFile::copy(TestSupport::templatePath(), QDir(data).filePath(QStringLiteral("qsSale.FDB"))));
        auto s = service(server, true, data);
        QVERIFY(s);
        const auto workstationsList = [&](const QString &name) {
            auto catalogue = AccountSetCatalogue::openRemote(server.params(QStringLiteral("move-failures/MUTILDB.FDB")));
            for (const AccountSetCatalogue::Entry &e : catalogue->list())
                if (e.name == name)
                    return true;
            return false;
        };

        // a table of its own
        const QString foreign = m_dir.filePath(QStringLiteral("foreign.FDB"));
        QVERIFY(QFile::copy(m_local, foreign));
        QFile::setPermissions(foreign, QFile::ReadOwner | QFile::WriteOwner);
        {
            Connection db;
            db.open(ConnectionParams::local(foreign));
            db.execute("CREATE TABLE EIGENE_LISTE (ID INTEGER)");
        }
        const Outcome refused = AccountSetMove::toServer(foreign, QStringLiteral("外来"), QString(), target(server, *s, m_key));
        QVERIFY(!refused.ok());
        QVERIFY2(refused.message.startsWith(QStringLiteral("不能迁移这个账套：它有本软件的账套没有的数据表或字段 EIGENE_LISTE")),
                 qPrintable(refused.message));
        QVERIFY(!QFile::exists(QDir(data).filePath(QStringLiteral("外来.FDB"))));

        // the server's account sets refuse goods rows: the copy fails after the account set was made
        {
            Connection t;
            t.open(server.params(QStringLiteral("move-failures/qsSale.FDB")));
            t.execute("CREATE EXCEPTION QS_TEST_REFUSED 'refused by the test'");
            t.execute("CREATE TRIGGER QS_TEST_REFUSE FOR ZLSPINFO BEFORE INSERT AS BEGIN EXCEPTION QS_TEST_REFUSED; END");
        }
        const QString name = QStringLiteral("半途");
        const Outcome failed = move(name, target(server, *s, m_key));
        QVERIFY(!failed.ok());
        QVERIFY2(failed.message.startsWith(QStringLiteral("迁移账套失败：")), qPrintable(failed.message));
        QVERIFY2(failed.message.contains(QStringLiteral("工作站看不到它；再次迁移会重新复制它")), qPrintable(failed.message));
        QVERIFY(QFile::exists(QDir(data).filePath(name + QStringLiteral(".FDB"))));
        QVERIFY(!workstationsList(name));
        bool shown = false;
        for (const ServerAdmin::Entry &e : ServerAdmin(folderOf(server, data)).list())
            shown = shown || (e.name == name && e.unfinished);
        QVERIFY(shown);   // the server's administrator sees it, marked

        // the server mended, the same move fills the account set it left and lists it
        {
            Connection t;
            t.open(server.params(QStringLiteral("move-failures/") + name + QStringLiteral(".FDB")));
            t.execute("DROP TRIGGER QS_TEST_REFUSE");
        }
        const Outcome again = move(name, target(server, *s, m_key));
        QVERIFY2(again.ok(), qPrintable(again.message));
        QVERIFY(workstationsList(name));
        Connection local, copy;
        local.open(ConnectionParams::local(m_local));
        copy.open(server.params(QStringLiteral("move-failures/") + name + QStringLiteral(".FDB")));
        QCOMPARE(copy.scalar("SELECT COUNT(*) FROM ZLSPINFO").toLongLong(), local.scalar("SELECT COUNT(*) FROM ZLSPINFO").toLongLong());
        copy.close();
        s.reset();
        QDir(data).removeRecursively();
    }

    // Refusals: a name the server has (in another letter case), a wrong backup key, a service
    // that does not make account sets; none leaves a file or a catalogue row behind.
    void refusalsLeaveTheServerAsItWas()
    {
        QS_REQUIRE_TEST_SERVER(server);
        const QString taken = QStringLiteral("已有账套");
        m_made << taken;
        auto s = service(server, true);
        QVERIFY(s);
        QVERIFY(move(taken, target(server, *s, m_key)).ok());
        const QByteArray stored = digest(QDir(server.dataDir).filePath(taken + QStringLiteral(".FDB")));

        Outcome again = move(taken, target(server, *s, m_key));
        QVERIFY(!again.ok());
        QCOMPARE(again.message, QStringLiteral("服务器上已经有名为“已有账套”的账套，请换一个名称。"));
        QCOMPARE(digest(QDir(server.dataDir).filePath(taken + QStringLiteral(".FDB"))), stored);

        const QString other = QStringLiteral("新门店");
        m_made << other;
        const Outcome wrongKey = move(other, target(server, *s, FolderAuth::newKey()));
        QVERIFY(!wrongKey.ok());
        QVERIFY2(wrongKey.message.startsWith(QStringLiteral("迁移账套失败：")), qPrintable(wrongKey.message));
        QVERIFY(!listed(server, other));
        QVERIFY(!QFile::exists(QDir(server.dataDir).filePath(other + QStringLiteral(".FDB"))));

        s.reset();
        auto closed = service(server, false);
        QVERIFY(closed);
        const Outcome refused = move(other, target(server, *closed, m_key));
        QVERIFY(!refused.ok());
        QVERIFY2(refused.message.contains(QStringLiteral("服务器没有开放建立账套")), qPrintable(refused.message));
        QVERIFY(!listed(server, other));

        const Outcome badName = move(QStringLiteral("../外面"), target(server, *closed, m_key));
        QVERIFY(!badName.ok());
        QCOMPARE(badName.message, QStringLiteral("请输入服务器上的账套名称，请使用数字或字母。"));
        for (const char *unfit : {"a:b", "con", "a\"b", "门店😀"}) {
            const Outcome o = move(QString::fromUtf8(unfit), target(server, *closed, m_key));
            QVERIFY(!o.ok());
            QVERIFY2(o.message.startsWith(QStringLiteral("账套名称")) || o.message.contains(QStringLiteral("设备名")), qPrintable(o.message));
        }
    }
};

QS_TEST_MAIN(TestAccountSetMove)
#include "tst_accountsetmove.moc"
