#pragma once

#include "admin/operatorrights.h"
#include "database/dataset.h"

#include <QString>

// Connection modes of DBType.
enum DbMode { DbModeLocal = 326, DbModeServer = 929, DbModeCloud = 912 };

// The process-wide values filled at start, by the account-set window and at login, and read
// everywhere. One instance per process: globals().
struct GlobalState
{
    QString sAppPath;          // program folder, ending with "/"
    int DBType = DbModeLocal;
    QString sDBName;
    QString sServerDir;        // data folder on the server, ending with its separator
    QString sUKey;             // raw cloud key (mode 912)
    QString sUserName;
    QString sUserCode;
    // The password typed at login, as salted hashes only: as typed (the own-password change
    // checks it) and lower-cased (the lock screen takes it in any letter case).
    QString sUserPWDHash;
    QString sUserPWDFoldedHash;

    // [FloatSet]
    QString PriceSet = QStringLiteral("0.00");
    QString CountSet = QStringLiteral("0.00");
    QString MoneySet = QStringLiteral("0.00");

    // [SysSet]
    int SavedPopPrint = 0;
    int SaveAndSh = 0;
    QString DefaultEmp;
    QString DefaultCK;
    int FontSize = 8;
    int MultiDB = DbModeLocal;
    int iPage = 0;
    int PageCount = 100;
    int iPageSize = 50;
    int IfLogin = 0;
    QString LastLoginUser = QStringLiteral("admin");
    int ManType = 0;
    QString AutoDir;
    int HelpTip = 0;
    int AutoSpCode = 1;
    int AutoEmpCode = 1;
    int AutoCusCode = 1;
    int iOutPriceInCos = 0;
    int iInPriceInCos = 0;
    int iStockTip = 0;
    int iShowZero = 0;
    int iShowWarning = 0;
    int SpState = 0;
    int SameSpName = 0;
    int SameSpKg = 0;
    int iDefaultUI = 1;
    QString IME;
    QString Printer = QStringLiteral("请选择打印机");
    int printfClosefrm = 0;
    int reportsstate = 0;
    // [FormXY]
    int FormX = 916;
    int FormY = 599;

    // the own company (table ZlCompany)
    QString CompanyName;
    QString CompanyAddr;
    QString CompanyPhone;
    QString CompanyFax;
    QString CompanyMan;
    QString CompanyEmail;
    QString CompanyURL;
    QString CompanyNote;
    QString CompanyYB;

    // every row of SYSFIELDINFO
    DataSet fieldCaptions;

    // input method for edit boxes of input dialogs; set by the settings dialog only
    QString sIMEName;

    // sAppPath + "SysSet.ini"
    QString settingsPath() const { return sAppPath + QStringLiteral("SysSet.ini"); }
    // The logged-in operator, as the services that a right guards take it.
    Actor actor() const { return {sUserCode, sUserName}; }
    // sAppPath + "data/"
    QString dataDir() const { return sAppPath + QStringLiteral("data/"); }
};

GlobalState &globals();
