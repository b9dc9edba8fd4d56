#pragma once

#include "session/outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;
struct GlobalState;

// The three parts of the system settings, each loaded and saved on its own: the company row of
// the account set, the decimal places of the workstation and its switches.
namespace SystemSettings {

// The one row of ZlCompany.
struct Company
{
    QString name, address, contact, phone, fax, email, postcode, url, note;
};
// The company tab's fields in its order: caption, column, field and the state's value.
struct CompanyField
{
    const char *caption;
    const char *column;
    QString Company::*field;
    QString GlobalState::*state;
};
const QList<CompanyField> &companyFields();
// The first row (empty fields when the table is empty). Throws DbError.
Company loadCompany(Connection &db);
// Refuses an empty name; writes the row (the first one, or a new one) in one transaction and
// then copies it into the state. A failed write leaves the state as it was.
// Each save of the settings window is refused unless the state's operator has "mmSysSet".
// A text longer than its column is refused naming the field ("公司名称最多 1000 个字符").
Outcome saveCompany(Connection &db, GlobalState &state, const Company &company);
// The first row's fields, trimmed, into the state (nothing changes when the table is empty).
// Throws DbError.
void readCompanyInto(Connection &db, GlobalState &state);

// A number pattern ("0.00") and its digit count (the characters after the first "."), 0 to 4.
int digitsOf(const QString &pattern);
QString patternOf(int digits);
// The three digit counts as the file holds them (read defaults "0.00", "0." and "0.00").
struct Decimals
{
    int price = 2, count = 0, money = 2;
};
Decimals loadDecimals(const QString &settingsPath);
// Writes PriceSet, CountSet and MoneySet and puts the patterns into the state.
Outcome saveDecimals(Connection &db, const QString &settingsPath, GlobalState &state, const Decimals &decimals);

// One on/off switch of [SysSet] with its caption, in the order the tab shows them.
struct Switch
{
    const char *caption;
    const char *key;
    int GlobalState::*member;
};
const QList<Switch> &switches();

// The tab's values: the switches by key, and the values that are not switches.
struct Parameters
{
    QList<int> switchValues;   // in the order of switches()
    int fontSize = 8;
    QString inputMethod;
    QString backupFolder;
    int homeTab = 1;           // 0 to 5, see homeTabs()
    int pageCount = 100;
};
Parameters loadParameters(const QString &settingsPath, const QString &appPath);
// Writes every key and copies the values into the state. The font size as typed: text that is
// not a number 8 to 22 saves 8. A page count outside PageCountRange is refused.
inline constexpr int PageCountMin = 10, PageCountMax = 10000;
Outcome saveParameters(Connection &db, const QString &settingsPath, GlobalState &state, const Parameters &parameters);
int fontSizeOf(const QString &typed);

// "快速入门", "基础资料", ... the pages the home page can open on.
QStringList homeTabs();

// The input methods the desktop offers: "系统默认" first, then the frameworks found running or
// installed (fcitx5, ibus). Qt takes its input method from the desktop when the program
// starts, so the choice is stored for the edit boxes of later dialogs but cannot switch the
// running framework.
QStringList inputMethods();

} // namespace SystemSettings
