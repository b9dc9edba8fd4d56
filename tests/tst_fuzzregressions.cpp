// Every fuzz target over its seeds and over the inputs that once broke it (tests/fuzz/corpus
// and tests/fuzz/regressions, a folder per target): each is read without a crash, a hang or
// a broken promise of its reader.

#include "fuzz/fuzztargets.h"
#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void everyKeptInputIsReadSafely_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        int regressions = 0;
        for (const char *kind : {"corpus", "regressions"}) {
            const QString root = QStringLiteral(QS_FUZZ_DIR "/") + QString::fromLatin1(kind);
            for (const FuzzTargets::Target &t : FuzzTargets::all()) {
                // A target without a folder simply adds no rows here, which is normal for
                // regressions.
                QDirIterator it(root + u'/' + QString::fromLatin1(t.name), QDir::Files);
                while (it.hasNext()) {
                    const QString file = it.next();
                    // The row name holds kind, target and file, so a failing row points straight
                    // at its input.
                    QTest::newRow(qPrintable(QStringLiteral("%1/%2/%3").arg(kind, t.name, it.fileName()))) << QString::fromLatin1(t.name) << file;
                    regressions += QLatin1String(kind) == QLatin1String("regressions");
                }
            }
        }
        qInfo("%d kept inputs that once broke a reader", regressions);
    }

    void everyKeptInputIsReadSafely()
    {
        QFETCH(QString, target);
        QFETCH(QString, file);
        // An unknown name gives null, which must stop the test before the pointer is used.
        const FuzzTargets::Target *t = FuzzTargets::byName(target);
        QVERIFY(t);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // A target's contained variant is preferred where it has one. Either function reports
        // success by returning 0.
        const auto run = t->contained ? t->contained : t->run;
        QCOMPARE(run(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 0);
    }

    // QDir::isEmpty is also true for a missing folder, so a new target without seeds fails here
    // instead of going untested with no rows in the other test.
    void everyTargetHasSeeds()
    {
        for (const FuzzTargets::Target &t : FuzzTargets::all())
            QVERIFY2(!QDir(QStringLiteral(QS_FUZZ_DIR "/corpus/") + QString::fromLatin1(t.name)).isEmpty(), t.name);
    }
};

QS_TEST_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
