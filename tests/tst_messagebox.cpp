/*
 * Checks the message box, its asking and reporting functions, the wait window and the dialog
 * helpers. Tests of appearance build a MessageBox and show it without waiting, so they can inspect
 * it directly. Tests of answers call functions that block until the box closes, so whenShown() has
 * to be called before each of them to queue the action that closes it. The reconnect handler and
 * the wait window are shared by the whole program, and the tests that set them put them back at
 * the end.
 */
#include "support/testsupport.h"

#include "common/dialoghelpers.h"
#include "app/startup.h"
#include "common/messagebox.h"
#include "common/waitwindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// Runs `act` on the message box as soon as it is shown.
void whenShown(const std::function<void(MessageBox *)> &act)
{
    // A zero timer fires once an event loop runs, which here is the loop of the box opened next.
    // `act` is copied into the lambda because whenShown() has returned by then. One call serves
    // one box.
    QTimer::singleShot(0, [act] {
        auto *box = qobject_cast<MessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        act(box);
    });
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void qtsOwnButtonsSpeakChinese()
    {
        // Comes before the widgets are built, so that they find the translated texts when they are
        // created.
        QVERIFY(InstallQtTranslations(*qApp));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
        QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("打开"));
        // the file dialogs' own widgets too
        QFileDialog files(nullptr, QStringLiteral("恢复当前帐套文件"));
        // A native file dialog belongs to the platform and has no Qt child widgets; this option
        // makes Qt build its own, which can be searched and read.
        files.setOption(QFileDialog::DontUseNativeDialog);
        QVERIFY(files.findChild<QDialogButtonBox *>());
        QCOMPARE(files.labelText(QFileDialog::FileName), QStringLiteral("文件名称(&N)："));
    }

    void boxesHaveTheirButtonsAndCaptions_data()
    {
        // The kind travels as an int and is cast back to the enum when the box is built. Info and
        // Error have a single button, "关闭"; Question and Plain have "是" and a second one.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("yesText");
        QTest::addColumn<bool>("noVisible");
        QTest::newRow("information") << int(MessageBox::Kind::Info) << "关闭" << false;
        QTest::newRow("error") << int(MessageBox::Kind::Error) << "关闭" << false;
        QTest::newRow("question") << int(MessageBox::Kind::Question) << "是" << true;
        QTest::newRow("plain") << int(MessageBox::Kind::Plain) << "是" << true;
    }
    void boxesHaveTheirButtonsAndCaptions()
    {
        QFETCH(int, kind);
        QFETCH(QString, yesText);
        QFETCH(bool, noVisible);
        MessageBox box(MessageBox::Kind(kind), QStringLiteral("已保存。"), QStringLiteral("友情提示"));
        // show() returns at once, unlike a modal call, and is needed because isVisible() is false
        // for the buttons of a hidden box.
        box.show();
        QCOMPARE(box.captionText(), QStringLiteral("友情提示"));
        QCOMPARE(box.messageText(), QStringLiteral("已保存。"));
        QCOMPARE(box.yesButton()->text(), yesText);
        QCOMPARE(box.noButton()->isVisible(), noVisible);
        // a one-line short message still opens at the smallest size
        QCOMPARE(box.size(), QSize(399, 187));
        // mapTo() gives the right edge of the button in box coordinates: in a box 399 wide it has
        // to lie at x = 379, and 399 - 379 = 20.
        if (!noVisible)   // the single button stands 20 pixels from the right edge
            QCOMPARE(box.width() - box.yesButton()->mapTo(&box, QPoint(box.yesButton()->width(), 0)).x(), 20);
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
    }

    void theErrorBoxHasARedTitleBar()
    {
        MessageBox error(MessageBox::Kind::Error, "x", QStringLiteral("错误提示"));
        MessageBox info(MessageBox::Kind::Info, "x", QStringLiteral("友情提示"));
        const QColor red = error.findChild<QWidget *>("titleBar")->palette().color(QPalette::Window);
        const QColor blue = info.findChild<QWidget *>("titleBar")->palette().color(QPalette::Window);
        // Bounds instead of an exact colour, so the shade may change as long as the bar is clearly
        // red.
        QVERIFY(red.red() > 150 && red.green() < 80 && red.blue() < 80);
        QVERIFY(blue != red);
        // Lightness runs from 0 to 255, so above 230 the caption is close to white and readable on
        // the red.
        QVERIFY(error.findChild<QLabel *>("caption")->palette().color(QPalette::WindowText).lightness() > 230);
    }

    void aLongMessageMakesTheBoxGrow()
    {
        const QString longText = QString(QStringLiteral("商品【S00001】的当前出库数量大于该商品的库存数量，是否继续保存该单据？")).repeated(2);
        // Eight lines of a doubled sentence: the length of the lines has to widen the box past its
        // smallest size, and their number has to make it taller.
        MessageBox box(MessageBox::Kind::Question, QStringList(8, longText).join("\n"), QStringLiteral("系统询问"));
        QVERIFY(box.width() > 399);
        QVERIFY(box.height() > 187);
    }

    void answersFollowTheKeysAndButtons()
    {
        // Enter and the yes button give true; Esc, the no button and the "X" give false, so
        // closing the box without a choice does not confirm a deletion.
        whenShown([](MessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
        QVERIFY(AskYesNo(QStringLiteral("确定要删除吗？")));
        whenShown([](MessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
        QVERIFY(!AskYesNo(QStringLiteral("确定要删除吗？")));
        whenShown([](MessageBox *box) { box->noButton()->click(); });
        QVERIFY(!AskYesNo(QStringLiteral("确定要删除吗？")));
        whenShown([](MessageBox *box) { box->findChild<QPushButton *>("btnX")->click(); });
        QVERIFY(!AskYesNo(QStringLiteral("确定要删除吗？")));
        whenShown([](MessageBox *box) {
            QCOMPARE(box->captionText(), QStringLiteral("系统询问"));
            box->yesButton()->click();
        });
        QVERIFY(AskYesNo(QStringLiteral("确定要删除吗？")));
    }

    // Changes not saved: "保存" (also Enter), "不保存", and "取消" (also Esc and the "X").
    void theSaveQuestionHasThreeAnswers()
    {
        const QString q = QStringLiteral("报表格式已修改，是否保存？");
        whenShown([](MessageBox *box) {
            QCOMPARE(box->yesButton()->text(), QStringLiteral("保存"));
            QCOMPARE(box->noButton()->text(), QStringLiteral("不保存"));
            QVERIFY(box->cancelButton()->isVisible());
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(AskSaveDiscardCancel(q), MessageBox::Save);
        whenShown([](MessageBox *box) { box->noButton()->click(); });
        QCOMPARE(AskSaveDiscardCancel(q), MessageBox::Discard);
        whenShown([](MessageBox *box) { box->cancelButton()->click(); });
        QCOMPARE(AskSaveDiscardCancel(q), MessageBox::Cancel);
        whenShown([](MessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(AskSaveDiscardCancel(q), MessageBox::Cancel);
        // In a box with three answers the "X" means Cancel and not Discard: closing the question
        // must not throw the changes away.
        whenShown([](MessageBox *box) { box->findChild<QPushButton *>("btnX")->click(); });
        QCOMPARE(AskSaveDiscardCancel(q), MessageBox::Cancel);
        // the other boxes have no third button
        whenShown([](MessageBox *box) {
            // The cancel button exists in this box too but is hidden, so cancelButton() can be
            // called here without a null check.
            QVERIFY(!box->cancelButton()->isVisible());
            box->yesButton()->click();
        });
        QVERIFY(AskYesNo(q));
    }

    void aLostConnectionBecomesTheReconnectPrompt()
    {
        int reconnects = 0;
        // The handler is kept by the class and captures the local `reconnects` by reference, so it
        // has to be cleared before this function ends; a later prompt would otherwise use a
        // variable that is gone.
        MessageBox::setReconnectHandler([&] { ++reconnects; });
        whenShown([](MessageBox *box) {
            QVERIFY(box->isReconnectPrompt());
            QCOMPARE(box->messageText(), QStringLiteral("连接到服务器已断开，点击【重新连接】按钮后再重试。"));
            QCOMPARE(box->yesButton()->text(), QStringLiteral("重新连接"));
            box->yesButton()->click();
        });
        // The box recognises the lost connection by the database's error text inside the message,
        // and shows its own wording in place of the message.
        ShowError(QStringLiteral("保存失败：Error reading data from the connection."));
        QCOMPARE(reconnects, 1);

        // closing it another way does not reconnect
        whenShown([](MessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
        // The error text is found behind other words and through ShowInfo as well as ShowError.
        // After Esc the count has to stay at 1.
        ShowInfo(QStringLiteral("读取失败：xyz Error reading data from the connection."));
        QCOMPARE(reconnects, 1);
        MessageBox::setReconnectHandler({});
    }

    void theWaitWindowShowsItsTextUntilItEnds()
    {
        QVERIFY(!WaitWindow::current());
        WaitWindow::begin();
        QVERIFY(WaitWindow::current());
        QVERIFY(WaitWindow::current()->isVisible());
        QCOMPARE(WaitWindow::current()->text(), QStringLiteral("正在处理，请稍后......"));
        QVERIFY(WaitWindow::current()->findChild<QLabel *>()->text() == QStringLiteral("下载数据"));
        // A second begin() replaces the text of the window already open. The calls are not
        // counted: the single end() below closes it after two begins.
        WaitWindow::begin(QStringLiteral("正在载入全局信息..."));
        QCOMPARE(WaitWindow::current()->text(), QStringLiteral("正在载入全局信息..."));
        WaitWindow::end();
        QVERIFY(!WaitWindow::current());
        WaitWindow::end();   // twice is harmless
    }

    void dialogsClearAndTurnViewOnly()
    {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *name = new QLineEdit("旧名称", &dialog);
        auto *note = new QTextEdit("旧备注", &dialog);
        auto *date = new QDateEdit(QDate(2001, 1, 1), &dialog);
        auto *label = new QLabel("商品名称", &dialog);
        auto *save = new QPushButton("保存", &dialog);
        save->setObjectName("btnSave");
        auto *close = new QPushButton("关闭", &dialog);
        // The object names differ in their use of capitals: "BtnClose" and "btnprint" have to stay
        // usable in a view-only dialog, "btnSave" must not.
        close->setObjectName("BtnClose");
        auto *print = new QPushButton("打印", &dialog);
        print->setObjectName("btnprint");
        for (QWidget *w : std::initializer_list<QWidget *>{name, note, date, label, save, close, print})
            layout->addWidget(w);

        ClearInputs(&dialog);
        QVERIFY(name->text().isEmpty());
        QVERIFY(note->toPlainText().isEmpty());
        // A date field cannot be empty, so clearing it means setting it to today.
        QCOMPARE(date->date(), QDate::currentDate());

        // The widgets have to be disabled one by one: a disabled dialog would disable its children
        // as well, and with them the close and print buttons checked below.
        SetViewOnly(&dialog);
        QVERIFY(!name->isEnabled());
        QVERIFY(!note->isEnabled());
        QVERIFY(!date->isEnabled());
        QVERIFY(!label->isEnabled());
        QVERIFY(!save->isEnabled());
        QVERIFY(close->isEnabled());
        QVERIFY(print->isEnabled());
    }
};

QS_TEST_GUI_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
