// A review of every window as a person sees it, on the demo account set: every page and dialog
// the administrator opens from the menus, the home page and every bill kind's entry window.
// The pictures are left in window-review/ of the build folder for a person to look at.

#include "support/testsupport.h"
#include "support/windowreview.h"

#include "bills/billkinds.h"
#include "app/startup.h"
#include "bills/kindbill.h"
#include "common/filedialogs.h"
#include "common/messagebox.h"
#include "schema/demoaccountset.h"
#include "shell/functionpage.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMap>
#include <QTemporaryDir>
#include <QTreeView>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

class TestWindowReview : public QObject
{
    Q_OBJECT

    static QString pictureFolder()
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../window-review"));
    }

    // Each problem on a line of its own (a test's message is cut after a few hundred characters).
    static const char *report(const WindowReview &review)
    {
        for (const QString &p : review.problems())
            qInfo().noquote() << p;
        return "the review found the problems listed above";
    }

private slots:
    void initTestCase()
    {
        QDir(pictureFolder()).removeRecursively();
        InstallFormats(*qApp);   // the program's locale and Qt's own dialogs in Chinese, as the program has them
        InstallQtTranslations(*qApp);
        QVERIFY(m_set.open());
        QVERIFY(DemoAccountSet::fill(m_set.db(), QDate::currentDate()).ok());
        QVERIFY(m_set.dm->create().ok());   // the demo's company and captions, as after login
        m_set.state.sUserName = QStringLiteral("管理员");
    }

    // The checks themselves: a bare field name is no caption, Chinese and the allowed words
    // pass, other English is found.
    void theReviewKnowsARawCaption()
    {
        QVERIFY(WindowReview::isRawCaption(QStringLiteral("DDATE")));
        QVERIFY(WindowReview::isRawCaption(QStringLiteral("")));
        QVERIFY(!WindowReview::isRawCaption(QStringLiteral("单据日期")));
        QVERIFY(!WindowReview::isRawCaption(QStringLiteral("SQL")));
        QCOMPARE(WindowReview::englishWords(QStringLiteral("导出EXCEL(&E) Ctrl+Delete")), QStringList());
        QCOMPARE(WindowReview::englishWords(QStringLiteral("新建 Open file")), (QStringList{"Open", "file"}));
    }

    // Every page and dialog of the menus, and the home page, each with its picture; on every
    // page its delete button is pressed once, and a question it asks must default to "否".
    void everyWindowOfTheMenusReadsWell()
    {
        WindowReview review(pictureFolder());
        MainWindow window(*m_set.dm, m_set.state);
        window.confirmExit = [] { return true; };
        window.openInBrowser = [](const QUrl &) { return true; };
        window.resize(1366, 768);
        window.show();
        QTest::qWait(50);
        review.review(&window, QStringLiteral("主窗口"));

        QString opening;
        QSet<QWidget *> reviewed;
        QStringList questions;
        QStringList notNo;   // questions that destroy data and default to "是"
        QTimer closer;
        connect(&closer, &QTimer::timeout, &closer, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (!reviewed.contains(modal)) {
                reviewed.insert(modal);   // once; a later window may be made at the same address
                connect(modal, &QObject::destroyed, &closer, [&reviewed, modal] { reviewed.remove(modal); });
                review.review(modal, opening + QStringLiteral("-") + modal->objectName());
            }
            if (auto *box = qobject_cast<MessageBox *>(modal)) {
                if (box->noButton()->isVisible()) {
                    questions << box->messageText();
                    if (opening.endsWith(QStringLiteral("删除")) && box->defaultButton() != box->noButton())
                        notNo << opening + QStringLiteral(": “") + box->messageText() + QStringLiteral("”");
                    box->noButton()->click();
                } else {
                    box->yesButton()->click();
                }
            } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                dialog->reject();
            }
        });
        closer.start(30);

        const QStringList notHere = {"mmLock", "mmOut", "N9", "mmClose", "mmHelp"};
        int pages = 0;
        for (const TopMenuSpec &top : mainMenu())
            for (const MenuItemSpec &item : top.items) {
                const QList<MenuItemSpec> items = item.children.isEmpty() ? QList<MenuItemSpec>{item} : item.children;
                for (const MenuItemSpec &one : items) {
                    const QString name = QString::fromLatin1(one.name);
                    if (notHere.contains(name))
                        continue;
                    opening = name + QStringLiteral("-") + QString::fromUtf8(one.caption);
                    window.menuAction(name)->trigger();
                    QTest::qWait(20);
                    if (window.tabs()->count() < 2)
                        continue;
                    auto *page = window.tabs()->currentWidget();
                    review.review(page, opening);
                    ++pages;
                    if (auto *del = page->findChild<QPushButton *>(QStringLiteral("btnDel")); del && del->isVisible() && del->isEnabled()) {
                        opening += QStringLiteral("-删除");
                        del->click();
                        QTest::qWait(20);
                    }
                    window.menuAction(QStringLiteral("mmClose"))->trigger();
                }
            }
        closer.stop();
        QVERIFY(pages > 40);
        QVERIFY2(review.problems().isEmpty(), report(review));
        QVERIFY2(questions.size() >= 2, qPrintable(questions.join(u'\n')));
        QVERIFY2(notNo.isEmpty(), qPrintable(notNo.join(u'\n')));
    }

    // Every bill kind's entry window, new and with a bill of the demo shown.
    void everyEntryWindowReadsWell()
    {
        WindowReview review(pictureFolder());
        for (const BillKind &kind : BillKinds::all()) {
            TfrmKindBill entry(*m_set.dm, kind);
            entry.AddRecord();
            entry.show();
            QTest::qWait(20);
            review.review(&entry, QString::fromUtf8(kind.letters) + QStringLiteral("-新建"));
            const QString code = m_set.db().scalar(QStringLiteral("SELECT FIRST 1 BILLCODE FROM %1 WHERE BILLCODE STARTING WITH :p ORDER BY BILLCODE")
                                                       .arg(QString::fromLatin1(kind.headerTable)), {{"p", QString::fromLatin1(kind.prefix)}}).toString();
            QVERIFY2(!code.isEmpty(), kind.code);
            TfrmKindBill shown(*m_set.dm, kind);
            shown.ViewRecord(code);
            shown.show();
            QTest::qWait(20);
            review.review(&shown, QString::fromUtf8(kind.letters) + QStringLiteral("-查看"));
        }
        QVERIFY2(review.problems().isEmpty(), report(review));
    }

    // Qt's file dialog as the program opens it: the dates and a folder's type in the program's
    // words (Qt takes them from the system's locale, English here), the date column wide enough.
    void theFileDialogReadsWell()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("备份")));
        QFile file(QDir(dir.path()).filePath(QStringLiteral("货品.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 31), QTime(8, 5)), QFileDevice::FileModificationTime));
        file.close();

        QFileDialog dialog(nullptr, QStringLiteral("导出EXCEL"), dir.path(), QStringLiteral("txt文本文件 (*.txt)"));
        FileDialogs::prepare(dialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        auto *view = dialog.findChild<QTreeView *>();
        QVERIFY(view);
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
        QMap<QString, QStringList> rows;
        int fileRow = -1;
        for (int r = 0; r < 2; ++r) {
            QStringList texts;
            for (int c = 0; c < 4; ++c)
                texts << view->model()->index(r, c, view->rootIndex()).data().toString();
            QVERIFY2(WindowReview::englishWords(texts.join(u' ')).isEmpty(), qPrintable(texts.join(u'|')));
            rows.insert(texts.first(), texts);
            if (texts.first() == QStringLiteral("货品.txt"))
                fileRow = r;
        }
        QCOMPARE(rows.value(QStringLiteral("备份")).value(2), QStringLiteral("文件夹"));
        const QString date = rows.value(QStringLiteral("货品.txt")).value(3);
        QCOMPARE(date, QStringLiteral("2026-12-31 08:05"));
        QVERIFY(view->header()->sectionSize(3) > view->fontMetrics().horizontalAdvance(date) + 8);
        WindowReview review(pictureFolder());
        review.review(&dialog, QStringLiteral("文件对话框"));
        QVERIFY2(review.problems().isEmpty(), report(review));
        // choosing through the list still gives the file itself
        view->setFocus();
        view->setCurrentIndex(view->model()->index(fileRow, 0, view->rootIndex()));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFiles(), QStringList{file.fileName()});
    }

private:
    TestSupport::OpenAccountSet m_set;
};

QS_TEST_GUI_MAIN(TestWindowReview)
#include "tst_windowreview.moc"
