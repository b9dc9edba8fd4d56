// qsscreens: pictures of the program's windows, for looking at them as a user would.
//
//   qsscreens OUTPUT_DIR
//
// Builds a program folder of its own (template, catalogue, one account set), opens the
// account-set window, the login window and the main window with its home page on the display
// it is given (run it under Xvfb: scripts/screenshots.sh), and saves each as a PNG.

#include "stockscreens.h"

#include "app/appinfo.h"
#include "session/globals.h"
#include "app/stopsignals.h"
#include "common/guifeedback.h"
#include "database/firebirdenv.h"
#include "session/dbservices.h"
#include "session/tdm.h"
#include "masterdata/basemanager.h"
#include "grid/datagrid.h"
#include "masterdata/groupdialog.h"
#include "admin/exitdialog.h"
#include "admin/lockdialog.h"
#include "admin/ownpassworddialog.h"
#include "admin/questiondialog.h"
#include "bills/posting.h"
#include "bills/kindbill.h"
#include "bills/kindbilllist.h"
#include "bills/billrecords.h"
#include "exchange/excelimport.h"
#include "exchange/xlsxexport.h"
#include "printing/barcodelabels.h"
#include "printing/billreportdialog.h"
#include "printing/reportdesigner.h"
#include "printing/reportpainter.h"
#include "printing/reportpreview.h"
#include "schema/schemabuilder.h"
#include "session/accountsetcatalogue.h"
#include "shell/accountsetdialog.h"
#include "app/startup.h"
#include "common/focusframe.h"
#include "masterdata/goodslist.h"
#include "masterdata/pickerdialogs.h"
#include "admin/serverconfigdialog.h"
#include "shell/logindialog.h"
#include "shell/mainwindow.h"
#include "settings/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDir>
#include <QLineEdit>
#include <QInputDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include "common/messagebox.h"

#include <QAbstractButton>
#include <QScreen>
#include <QGuiApplication>
#include <QTimer>
#include <QTest>
#include <QTextStream>

namespace {

// Shows the window, saves what it paints and reports the path on stdout. It uses show() and not
// exec(), so control comes back here even for a dialog. The window stays visible afterwards, and
// hiding it is up to the caller. False means that the PNG could not be written; callers gather
// this in ok.
bool save(QWidget &w, const QString &path)
{
    w.show();
    w.raise();
    w.activateWindow();   // the focus shows where it waits
    // qWait() runs the event loop while it waits; a plain sleep would leave the layout and paint
    // events unhandled. Timers that fall due fire here as well, which matters to the preview
    // callbacks in main().
    QTest::qWait(600);   // let it lay out and paint
    const bool ok = w.grab().save(path);
    QTextStream(stdout) << (ok ? "saved " : "failed ") << path << Qt::endl;
    return ok;
}

// A workstation pointed at a server (its program folder holds the SysSet.ini written by
// "qsck --use-server"): the account-set window listing the server's account sets, and the main
// window after the administrator's login.
int workstationShots(const QString &programFolder, const QString &out)
{
    GlobalState &g = globals();
    // The path ends in a slash because file names are appended to sAppPath directly.
    g.sAppPath = QDir(programFolder).absolutePath() + u'/';
    g.DBType = Settings::startMode(g.settingsPath());
    // With any other start mode the run ends before a window is opened.
    if (g.DBType != DbModeServer) {
        QTextStream(stderr) << g.settingsPath() << " does not point at a server\n";
        return 1;
    }
    bool ok = true;
    AccountSetDialog accountSets(g, QStringLiteral("123"));
    if (!accountSets.openCatalogue())
        return 1;
    ok &= save(accountSets, out + QStringLiteral("/server-account-sets.png"));
    // The account set is chosen while the dialog still holds the catalogue. After that the
    // catalogue's connection moves into dm, before OpenDataModule() runs.
    accountSets.choose();
    Tdm dm(g);
    if (auto catalogue = accountSets.takeCatalogue())
        dm.setCatalogueConnection(catalogue->takeConnection());
    if (!OpenDataModule(dm))
        return 1;
    LoginDialog login(dm.connection(), g);
    // Nothing is typed first, so the login passes only if what the dialog starts with is accepted;
    // canLogin() tells afterwards.
    login.tryLogin();
    if (!login.canLogin())
        return 1;
    login.hide();
    MainWindow window(dm, g);
    // Answers in place of the user, so that close() below does not wait for a click.
    window.confirmExit = [] { return true; };
    window.resize(1366, 768);
    ok &= save(window, out + QStringLiteral("/server-main-window.png"));
    window.close();
    return ok ? 0 : 1;
}

} // namespace

// Chooses one of three modes and returns 0 when no step reported a failure, 1 when one did and 2
// for wrong usage. The plain mode works on one account set from top to bottom: classes, goods and
// stock are written first, then bills that use those goods, then the screens that show them. A
// block moved further up can find its data missing.
int main(int argc, char **argv)
{
    // Called before QApplication exists, so that it takes effect before Qt can start threads of
    // its own.
    StopSignals::blockInAllThreads();
    QApplication app(argc, argv);
    StopSignals stop;
    // std::exit() ends the process with status 1 at once, even when the stop arrives inside the
    // wait of a picture or the event loop of a dialog.
    QObject::connect(&stop, &StopSignals::stopRequested, &app, [] { std::exit(1); });
    // argc counts the program name too, so 4 means the switch, the program folder and the output
    // folder.
    if (argc == 4 && qstrcmp(argv[1], "--workstation") == 0) {
        FirebirdEnv::setUp(AppInfo::programDir());
        // setFeedback() is given the address of this local object. It lives until the return below
        // has finished workstationShots(), so the pointer holds for the whole run.
        GuiFeedback gui;
        setFeedback(&gui);
        InstallQtTranslations(app);
        QDir().mkpath(QString::fromLocal8Bit(argv[3]));
        return workstationShots(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--demo") == 0) {
        FirebirdEnv::setUp(AppInfo::programDir());
        GuiFeedback gui;
        setFeedback(&gui);
        InstallQtTranslations(app);
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        return demoScreens(QString::fromLocal8Bit(argv[2]));
    }
    // Both switch forms have returned by now, so exactly one argument may be left, the output
    // folder.
    if (argc != 2) {
        QTextStream(stderr) << "usage: qsscreens OUTPUT_DIR | qsscreens --workstation PROGRAM_FOLDER OUTPUT_DIR | qsscreens --demo OUTPUT_DIR\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    FirebirdEnv::setUp(AppInfo::programDir());
    GuiFeedback gui;
    setFeedback(&gui);
    InstallQtTranslations(app);
    FocusFrame::install(app);

    // Declared ahead of the dialogs, dm and the main window on purpose: locals are destroyed in
    // reverse order, so the folder is removed only after the objects working on its files are
    // gone.
    QTemporaryDir folder;
    GlobalState &g = globals();
    g.sAppPath = folder.path() + u'/';
    QFile::copy(AppInfo::programDir() + QStringLiteral("/defaults.ini"), g.sAppPath + QStringLiteral("defaults.ini"));
    SchemaBuilder::ensureDataFolder(g.dataDir());
    {
        // The block ends this use of the catalogue before the account-set window opens the same
        // one. Two sets are made so that the window has a list to show.
        auto catalogue = AccountSetCatalogue::openLocal(g.dataDir());
        catalogue->create(QStringLiteral("演示账套"), QStringLiteral("青枢商贸演示数据"), QStringLiteral("123"));
        catalogue->create(QStringLiteral("2027年度"), QStringLiteral("新年度的账"), QStringLiteral("123"));
    }

    bool ok = true;
    AccountSetDialog accountSets(g, QStringLiteral("123"));
    accountSets.openCatalogue();
    ok &= save(accountSets, out + QStringLiteral("/account-sets.png"));

    Tdm dm(g);
    // Everything below needs the opened database, so this ends the run, where a failed picture
    // would only clear ok.
    if (!openChosen(accountSets, dm))
        return 1;
    LoginDialog login(dm.connection(), g);
    // Pictured before tryLogin(), while the dialog is still waiting for the operator.
    ok &= save(login, out + QStringLiteral("/login.png"));
    login.tryLogin();
    login.hide();

    MainWindow window(dm, g);
    window.confirmExit = [] { return true; };
    window.resize(1366, 768);
    ok &= save(window, out + QStringLiteral("/main-window.png"));
    window.menuAction(QStringLiteral("mmSXTH"))->trigger();
    ok &= save(window, out + QStringLiteral("/main-window-page.png"));

    // the operator's dialogs
    {
        TfrmModPas password(dm);
        ok &= save(password, out + QStringLiteral("/own-password.png"));
        TfrmModWenTi question(dm);
        ok &= save(question, out + QStringLiteral("/recovery-question.png"));
        TfrmLock lock(dm);
        ok &= save(lock, out + QStringLiteral("/lock.png"));
        lock.hide();
        ServerConfigDialog server(g.settingsPath(), QStringLiteral("123"));
        server.toggleMore();   // with the backup key
        ok &= save(server, out + QStringLiteral("/server-settings.png"));
        server.hide();
        // The callback is empty, so no choice in this dialog has an effect on the program.
        TfrmExit leave([](const auto &) {});
        ok &= save(leave, out + QStringLiteral("/exit.png"));
        leave.hide();
        // Qt's own dialogs in Chinese: the restore file dialog and an input box
        QFileDialog restore(&window, QStringLiteral("恢复当前帐套文件"), g.sAppPath,
                            QStringLiteral("青枢软件账套文件 (*.fdb *.fbz *.FDB *.FBZ)"));
        // A native file dialog is drawn by the desktop and not by Qt, so grab() could not picture
        // it, nor would Qt's translations show in it.
        restore.setOption(QFileDialog::DontUseNativeDialog);
        restore.setViewMode(QFileDialog::Detail);
        restore.resize(760, 460);
        ok &= save(restore, out + QStringLiteral("/restore-file-dialog.png"));
        restore.hide();
        QInputDialog ask(&window);
        ask.setWindowTitle(QStringLiteral("账套密码"));
        ask.setLabelText(QStringLiteral("请输入账套密码："));
        ask.setTextEchoMode(QLineEdit::Password);
        ok &= save(ask, out + QStringLiteral("/input-box.png"));
        ask.hide();
    }

    // a dictionary
    TfrmGroup units(dm);
    units.load(6);
    ok &= save(units, out + QStringLiteral("/dictionary.png"));
    units.hide();

    // a list with data
    Connection &db = dm.connection();
    // The classes refer to each other by number: the second names 1 as its parent, and the goods
    // below are put into class 2. This counts on a new account set numbering its classes from 1 in
    // the order of these inserts.
    db.execute(QStringLiteral("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, '日用百货')"));
    db.execute(QStringLiteral("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (1, '杯壶')"));
    db.execute(QStringLiteral("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, '五金工具')"));
    const QStringList names = {"不锈钢保温杯", "玻璃水杯", "陶瓷马克杯", "旅行水壶", "儿童吸管杯", "螺丝刀套装", "活动扳手", "卷尺"};
    QList<Params> rows;
    // Makes 120 goods out of eight names. Row i = 9 becomes code S00010 with the second name, the
    // suffix 2 (9 / 8 + 1) and the size 700ml (300 + 4 * 100). The codes are padded to five
    // digits, so that they sort and compare as text in number order.
    for (int i = 0; i < 120; ++i)
        rows.append(Params{{"c", QStringLiteral("S%1").arg(i + 1, 5, 10, QChar('0'))},
                           {"n", QString::fromUtf8(names[i % names.size()].toUtf8()) + QStringLiteral(" %1号").arg(i / names.size() + 1)},
                           {"k", QStringLiteral("%1ml").arg(300 + (i % 5) * 100)}, {"d", QStringLiteral("个")},
                           {"col", i % 2 ? QStringLiteral("白色") : QStringLiteral("黑色")},
                           {"i", QVariant::fromValue(Decimal::fromRaw(150000 + qint64(i) * 2500))},
                           {"o", QVariant::fromValue(Decimal::fromRaw(228000 + qint64(i) * 3100))}});
    db.executeArray(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPKG, SPDW, SPCOLOR, SPINPRICE, SPOUTPRICE, SPSTATE) "
                                   "VALUES (:c, :n, :k, :d, :col, :i, :o, TRUE)"),
                    rows);
    // Drops the S and reads the rest as a number; each ninth item (S00009, S00018 and so on, 13 of
    // the 120) gets the state FALSE, so the list shows both states.
    db.execute(QStringLiteral("UPDATE ZLSPINFO SET CLASSID = 2, SPSTATE = (MOD(CAST(SUBSTRING(SPCODE FROM 2) AS INTEGER), 9) <> 0)"));
    // Stocks S00001 to S00039. The comparison is between texts and works because the codes have
    // equal length. The purchase price of each item serves as its stock price.
    db.execute(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) SELECT '主仓', SPCODE, 24, SPINPRICE FROM ZLSPINFO "
                              "WHERE SPCODE < 'S00040'"));
    // The window is given a function that builds the page, and the list is filled before it is
    // handed over.
    window.ShowMPIForm(QStringLiteral("mmSpInfo"), [&dm] {
        auto *list = new TfrmZlSp(dm);
        list->refresh(QString());
        return list;
    });
    ok &= save(window, out + QStringLiteral("/list.png"));
    {
        TfrmEditSp goods(dm);
        goods.prepareEdit(QStringLiteral("S00003"));
        ok &= save(goods, out + QStringLiteral("/goods-dialog.png"));
        goods.hide();
        TfrmSelectSp picker(dm);
        // Bill type and warehouse are set before the picker is shown; the warehouse is the one
        // that was stocked above.
        picker.FBillType = QStringLiteral("XS");
        picker.FCKName = QStringLiteral("主仓");
        ok &= save(picker, out + QStringLiteral("/goods-picker.png"));
        picker.hide();

        // the goods import with a loaded sheet
        SheetTable sheet;
        sheet.captions = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                          QStringLiteral("预设出库价"), QStringLiteral("商品条码"), QStringLiteral("供应商")};
        const QStringList newNames = {"双层玻璃杯", "真空焖烧罐", "保鲜盒三件套", "不粘炒锅", "硅胶铲", "砧板", "电热水壶", "密封罐"};
        // Forty rows in the order of the captions, so a new caption needs its value at the same
        // place here. Row i = 9 gives N0010, the second name with suffix 2, 500ml, price 28.9 and
        // a barcode ending in 009. Each third row, starting with the first, has the other
        // supplier.
        for (int i = 0; i < 40; ++i)
            sheet.rows.append({QStringLiteral("N%1").arg(i + 1, 4, 10, QChar('0')), newNames[i % newNames.size()] + QStringLiteral(" %1号").arg(i / 8 + 1),
                               QStringLiteral("%1ml").arg(250 + (i % 4) * 250), QStringLiteral("个"), 19.9 + i, qint64(6901234500000LL + i),
                               i % 3 ? QStringLiteral("义乌青枢日用品厂") : QStringLiteral("永康五金城")});
        // The sheet makes a round trip: it is written as a real workbook into the temporary folder
        // and read back by the import window, whose chooseFile returns this path so that no file
        // dialog opens.
        const QString workbook = QDir(folder.path()).filePath(QStringLiteral("新商品.xlsx"));
        XlsxExport::write(workbook, QStringLiteral("新到商品"), sheet);
        TfrmExcelImport import(dm, ImportKind::Goods);
        import.chooseFile = [workbook] { return workbook; };
        import.loadFast();
        import.setClassText(QStringLiteral("2)杯壶"));
        ok &= save(import, out + QStringLiteral("/goods-import.png"));
        import.hide();

        // the label list
        TfrmPrintBarCode labels(dm);
        // Stands in for picking goods by hand and must be set before addGoods(). The barcode is
        // put together from eleven fixed digits and the last two of the goods code: S00001 gives
        // 6901234567801, 13 digits in all.
        labels.pickGoods = [&db] {
            return db.query(QStringLiteral("SELECT FIRST 3 SPCODE, SPNAME, SPKG, SPPINPAI, SPCOLOR, SPDW, '69012345678' || SUBSTRING(SPCODE FROM 5) AS SPSN, "
                                           "SPOUTPRICE, SPNOTE FROM ZLSPINFO ORDER BY SPCODE"));
        };
        labels.addGoods();
        ok &= save(labels, out + QStringLiteral("/barcode-labels.png"));
        labels.hide();
    }
    window.close();

    // printing: a sales delivery slip, its preview and the designer; PDFs of the slip and of a
    // barcode label (scripts/screenshots.sh turns them into PNGs with pdftoppm)
    db.execute(QStringLiteral("UPDATE ZLCOMPANY SET COMPANYNAME='青枢商贸有限公司', COMPANYADDR='杭州市西湖区文三路 90 号', "
                              "COMPANYPHONE='0571-88886666'"));
    // Runs after the company row is written; an earlier call could not see the new name and
    // address.
    dm.InitVar();
    // The slip's header is written straight into the table. Its bill code comes back in the insert
    // of the lines and in prepare(), and all three must agree, or the slip has no lines.
    db.execute(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, DDATE, BILLTYPE, CUSNAME, CUSPHONE, CUSADDR, BILLMAN, OPERMAN, SHMAN, "
                              "CKNAME, MONEYTYPE, BILLNOTE) VALUES ('XS20261213-0001', '2026-12-13', 'XS', '华联超市（文一店）', "
                              "'0571-85550000', '杭州市文一路 18 号', '张三', '管理员', '李四', '总仓', '月结', '请当面点清')"));
    QList<Params> lines;
    const char *goods[][5] = {{"S00001", "不锈钢保温杯 1号", "300ml", "24", "38.5"},
                              {"S00002", "玻璃水杯 1号", "400ml", "48", "12"},
                              {"S00003", "陶瓷马克杯 1号", "500ml", "36", "18.8"}};
    // Quantities and prices are parsed from text into Decimal, so the amounts are exact: 24 * 38.5
    // = 924, 48 * 12 = 576 and 36 * 18.8 = 676.8. Only the name goes through fromUtf8(), since
    // Latin-1 would garble its Chinese characters; the other columns are plain ASCII.
    for (int i = 0; i < 3; ++i) {
        const Decimal qty = *Decimal::parse(QString::fromLatin1(goods[i][3]));
        const Decimal price = *Decimal::parse(QString::fromLatin1(goods[i][4]));
        lines.append(Params{{"sh", i + 1}, {"c", QString::fromLatin1(goods[i][0])}, {"n", QString::fromUtf8(goods[i][1])},
                            {"k", QString::fromLatin1(goods[i][2])}, {"q", QVariant::fromValue(qty)},
                            {"p", QVariant::fromValue(price)}, {"m", QVariant::fromValue(qty * price)}});
    }
    // :p fills both SPPRICE and JKPRICE, which fits the fixed JK of 1: the lines carry no
    // discount.
    db.executeArray(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPKG, SPDW, SPQTY, SPPRICE, JK, JKPRICE, SPMONEY) "
                                   "VALUES ('XS20261213-0001', :sh, :c, :n, :k, '个', :q, :p, 1, :p, :m)"),
                    lines);
    {
        TfrmBillReport print(dm);
        print.printfclosefrm = 1;
        print.prepare(TBillType::btSXCH, QStringLiteral("XS20261213-0001"));
        ok &= save(print, out + QStringLiteral("/print-dialog.png"));
        // Set before previewClicked(), which leads to this call. The picture and the PDF are made
        // first and the closing timer is started last: a zero timer set earlier would fire during
        // the wait in save() and close the preview before it was pictured. Once events run again,
        // the timer accepts the dialog and the run goes on.
        print.engine().previewOpened = [&](ReportPreviewDialog &preview) {
            preview.resize(1100, 700);
            ok &= save(preview, out + QStringLiteral("/print-preview.png"));
            ok &= ReportPainter::writePdf(preview.report(), out + QStringLiteral("/sales-delivery.pdf"), nullptr);
            QTimer::singleShot(0, &preview, &QDialog::accept);
        };
        print.previewClicked();
        // Works like the preview callback, but leaves with reject(), so the designer is not closed
        // as accepted.
        print.engine().designerOpened = [&](ReportDesigner &designer) {
            designer.resize(1300, 760);
            designer.select(2, 2);
            ok &= save(designer, out + QStringLiteral("/designer.png"));
            QTimer::singleShot(0, &designer, &QDialog::reject);
        };
        print.designClicked();
    }
    {
        DataSet labels = dm.fmPrintBarCode;
        const auto field = [](const char *name, FieldType type = FieldType::Text) {
            Field f;
            f.name = QString::fromLatin1(name);
            f.type = type;
            return f;
        };
        // The values in appendRow() follow the order of these fields. Only SPOUTPRICE is typed as
        // Decimal; the barcode stays text.
        labels = DataSet({field("SPCODE"), field("SPNAME"), field("SPKG"), field("SPCOLOR"), field("SPSN"),
                          field("SPOUTPRICE", FieldType::Decimal)});
        labels.appendRow({QStringLiteral("S00001"), QStringLiteral("不锈钢保温杯"), QStringLiteral("300ml"), QStringLiteral("白色"),
                          QStringLiteral("690123456789"), QVariant::fromValue(*Decimal::parse("38.5"))});
        // Labels belong to no bill, so prepare() gets an empty code below; the row to print is put
        // into dm beforehand.
        dm.fmPrintBarCode = labels;
        TfrmBillReport print(dm);
        print.printfclosefrm = 1;
        print.prepare(TBillType::btBarCodeBySn, QString());
        print.engine().previewOpened = [&](ReportPreviewDialog &preview) {
            ok &= ReportPainter::writePdf(preview.report(), out + QStringLiteral("/barcode-label.pdf"), nullptr);
            QTimer::singleShot(0, &preview, &QDialog::accept);
        };
        print.previewClicked();
    }
    // sales deliveries: two bills through the core (one audited), the list with its line
    // grid, the entry window of the other, the printed slip of the audited one
    {
        db.execute(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('主仓', TRUE)"));
        dm.state().sUserName = QStringLiteral("管理员");
        dm.state().sUserCode = QStringLiteral("admin");
        QStringList codes;
        // The two bills differ on purpose. The first has four lines starting at S00001; the second
        // has five starting at S00002, one of them discounted. Quantities rise by 12 a line and
        // prices by 3, so the first bill comes to 222 + 516 + 882 + 1320 = 2940 for 120 pieces.
        for (int bill = 0; bill < 2; ++bill) {
            BillRecord b;
            b.date = QDate::currentDate();
            b.handler = QStringLiteral("张三");
            b.partnerCode = QStringLiteral("K0001");
            b.partnerName = bill == 0 ? QStringLiteral("华联超市（文一店）") : QStringLiteral("物美超市（古墩路店）");
            b.address = QStringLiteral("杭州市文一路 18 号");
            b.phone = QStringLiteral("0571-85550000");
            b.warehouse = QStringLiteral("主仓");
            b.settlement = QStringLiteral("月结");
            for (int i = 0; i < 4 + bill; ++i) {
                BillLine l;
                l.sh = i + 1;
                l.code = QStringLiteral("S%1").arg(i + 1 + bill, 5, 10, QChar('0'));
                l.name = db.scalar(QStringLiteral("SELECT SPNAME FROM ZLSPINFO WHERE SPCODE = :c"), {{"c", l.code}}).toString();
                l.specification = QStringLiteral("%1ml").arg(300 + i * 100);
                l.unit = QStringLiteral("个");
                l.qty = Decimal::fromInt(12 * (i + 1));
                l.price = *Decimal::parse(QString::number(18.5 + i * 3));
                l.discount = bill == 1 && i == 1 ? *Decimal::parse("0.9") : Decimal::fromInt(1);
                // The price is rounded before it is multiplied, so the amount always agrees with
                // the discounted price kept on the line. On the second line of the second bill,
                // 21.5 * 0.9 gives 19.35, and 24 pieces make 464.4.
                l.discountedPrice = (l.price * l.discount).roundedToEven(2);
                l.amount = (l.qty * l.discountedPrice).roundedToEven(2);
                l.costPrice = *Decimal::parse("15.5");
                b.total = b.total + l.amount;
                b.totalQty = b.totalQty + l.qty;
                b.lines.append(l);
            }
            b.due = b.total;
            // The first bill is received in full, while the second keeps a default Decimal here
            // and the whole total in due.
            b.received = bill == 0 ? b.total : Decimal();
            // Nothing here sets the bill code, so it is read from b only after saveNew() has run.
            BillRecords::saveNew(db, *BillKinds::byCode(QStringLiteral("XS")), b, Actor::administrator(QStringLiteral("管理员")), QDateTime::currentDateTime());
            codes << b.code;
        }
        // Audits the first bill alone. The second must stay open for the entry window below, and
        // auditing before the list is built lets it show one of each.
        PostStock(db, *BillKinds::byCode(QStringLiteral("XS")), codes[0], PostAction::Audit, Actor::administrator(QStringLiteral("管理员")));
        const BillKind &sales = *BillKinds::byCode(QStringLiteral("XS"));
        TfrmKindBillList list(dm, sales);
        list.resize(1300, 720);
        ok &= save(list, out + QStringLiteral("/sales-list.png"));
        list.hide();
        TfrmKindBill entry(dm, sales);
        entry.EditRecord(codes[1]);
        entry.resize(1200, 700);
        ok &= save(entry, out + QStringLiteral("/sales-entry.png"));
        entry.hide();
        TfrmKindBill salesReturn(dm, *BillKinds::byCode(QStringLiteral("XT")));
        salesReturn.AddRecord();
        salesReturn.resize(1200, 700);
        ok &= save(salesReturn, out + QStringLiteral("/sales-return-entry.png"));
        salesReturn.hide();
        TfrmBillReport print(dm);
        print.printfclosefrm = 1;
        print.prepare(TBillType::btSXCH, codes[0]);
        print.engine().previewOpened = [&](ReportPreviewDialog &preview) {
            ok &= ReportPainter::writePdf(preview.report(), out + QStringLiteral("/sales-delivery-audited.pdf"), nullptr);
            QTimer::singleShot(0, &preview, &QDialog::accept);
        };
        print.previewClicked();
        // the slip of the bill with a discounted line
        TfrmBillReport discounted(dm);
        discounted.printfclosefrm = 1;
        discounted.prepare(TBillType::btSXCH, codes[1]);
        discounted.engine().previewOpened = [&](ReportPreviewDialog &preview) {
            ok &= ReportPainter::writePdf(preview.report(), out + QStringLiteral("/sales-delivery-discounted.pdf"), nullptr);
            // Saved as a PNG directly as well, from the same report that goes into the PDF.
            ok &= ReportPainter::pageImage(preview.report(), 0, 110).save(out + QStringLiteral("/sales-delivery-discounted.png"));
            QTimer::singleShot(0, &preview, &QDialog::accept);
        };
        discounted.previewClicked();

        // a new bill: the focus waits in the customer field; then saved and audited, the
        // result box on the whole screen (no wait window over it)
        dm.state().DefaultEmp = QStringLiteral("张三");
        // These defaults are set before AddRecord(), so that the new bill can start with them.
        dm.state().DefaultCK = QStringLiteral("主仓");
        TfrmKindBill fresh(dm, sales);
        fresh.AddRecord();
        fresh.resize(1200, 700);
        ok &= save(fresh, out + QStringLiteral("/sales-entry-new.png"));
        fresh.setPartner(QStringLiteral("K0001"), QStringLiteral("华联超市（文一店）"));
        // The goods row is given SPQTY and SPPRICE columns of 0 next to its own.
        fresh.FillSpToGrid(db.query(QStringLiteral("SELECT a.*, 0 AS SPQTY, 0 AS SPPRICE FROM ZLSPINFO a WHERE SPCODE = 'S00007'")));
        int boxes = 0;
        QTimer watcher;
        // fresh.save() blocks while its boxes are open, so they are answered from a timer that
        // keeps ticking in their event loops. The entry window itself may be the active modal one
        // and is passed over. Each box is counted and answered in the same tick, so the number
        // tells which box it is. The third is photographed before its button is clicked, from the
        // whole screen, to show what lies around it.
        QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box || box == &fresh)
                return;
            ++boxes;
            if (boxes == 3)   // "单据信息已审核入账成功。"
                ok &= QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/sales-audited-box.png"));
            if (auto *message = qobject_cast<MessageBox *>(box))
                message->yesButton()->click();   // "是" to audit, then each result
            else
                box->reject();
        });
        watcher.start(400);
        fresh.save();
        // Stopped as soon as save() returns, so that it cannot answer dialogs opened by the
        // screens that follow.
        watcher.stop();
        fresh.hide();
    }
    // These run last because they share dm and so find the goods, stock and bills written above.
    // With &= each call is made even if ok is already false, so one failure does not cost the
    // remaining pictures.
    ok &= stockScreens(dm, out);
    ok &= reportScreens(dm, out);
    ok &= adminScreens(dm, out);
    return ok ? 0 : 1;
}
