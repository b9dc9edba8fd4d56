/*
 * Loads and saves the company row in the database and the decimal places and switches in the
 * settings file, and copies what was saved into GlobalState. Two tables, companyFields() and
 * switches(), tie each caption and storage name to a member pointer, so that loading, saving and
 * copying loop over the same list. Each save checks the operator's right first, then writes, and
 * changes the state last, so a refused or failed save leaves the running program with its former
 * values.
 */
#include "admin/systemsettings.h"

#include "admin/operatorrights.h"
#include "database/columninfo.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/retry.h"
#include "session/globals.h"
#include "settings/inifile.h"
#include "settings/settings.h"

#include <QStandardPaths>

namespace SystemSettings {

namespace {

const QString FloatSet = QStringLiteral("FloatSet");
const QString SysSet = QStringLiteral("SysSet");

// Each table entry holds two member pointers, one into Company and one into GlobalState; the value
// goes from the first to the second without naming any field here.
void copyCompany(const Company &c, GlobalState &state)
{
    for (const CompanyField &col : companyFields())
        state.*col.state = c.*col.field;
}

IniFile loaded(const QString &path)
{
    IniFile file(path);
    file.load();
    return file;
}

} // namespace

const QList<CompanyField> &companyFields()
{
    // Built once, at the first call. The column text serves as column name, as SQL parameter name
    // and as the key for the length check, so it must be spelled as in ZlCompany. An entry added
    // here is loaded, saved and copied with no further code.
    static const QList<CompanyField> fields = {
        {"公司名称", "COMPANYNAME", &Company::name, &GlobalState::CompanyName},
        {"联系地址", "COMPANYADDR", &Company::address, &GlobalState::CompanyAddr},
        {"联系人", "COMPANYMAN", &Company::contact, &GlobalState::CompanyMan},
        {"联系电话", "COMPANYPHONE", &Company::phone, &GlobalState::CompanyPhone},
        {"传真号码", "COMPANYFAX", &Company::fax, &GlobalState::CompanyFax},
        {"电子邮箱", "COMPANYEMAIL", &Company::email, &GlobalState::CompanyEmail},
        {"邮政编码", "COMPANYYB", &Company::postcode, &GlobalState::CompanyYB},
        {"公司网址", "COMPANYURL", &Company::url, &GlobalState::CompanyURL},
        {"公司描述", "COMPANYNOTE", &Company::note, &GlobalState::CompanyNote},
    };
    return fields;
}

Company loadCompany(Connection &db)
{
    Company c;
    const DataSet rows = db.query(QStringLiteral("SELECT * FROM ZlCompany"));
    if (rows.isEmpty())
        return c;
    // The text is taken as stored; readCompanyInto() trims it, this function does not.
    for (const CompanyField &col : companyFields())
        c.*col.field = rows.text(0, QString::fromLatin1(col.column));
    return c;
}

Outcome saveCompany(Connection &db, GlobalState &state, const Company &typed)
{
    if (const Outcome may = OperatorRights::require(db, state.sUserCode, QStringLiteral("mmSysSet")); !may)
        return may;
    if (typed.name.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("公司名称不能为空，这里将作为所有报表的标题信息打印。"));
    Company c;
    Params values;
    QStringList sets, names, marks;
    // Collects the pieces of both statements in one pass. For COMPANYNAME they are
    // "COMPANYNAME=:COMPANYNAME" for the UPDATE, and "COMPANYNAME" and ":COMPANYNAME" for the
    // INSERT. Both statements use the same parameter names, so one set of values serves either.
    for (const CompanyField &col : companyFields()) {
        c.*col.field = (typed.*col.field).trimmed();
        const QString column = QString::fromLatin1(col.column);
        values.set(column, c.*col.field);
        sets << column + QStringLiteral("=:") + column;
        names << column;
        marks << u':' + column;
    }
    try {
        // Lengths are compared for the trimmed text and before the transaction starts, so a
        // refusal has written nothing. A length of 0 or less from ColumnLength() skips the check
        // for that field. size() counts UTF-16 units, so a character outside the basic plane
        // counts as two.
        for (const CompanyField &col : companyFields()) {
            const int most = ColumnLength(db, QStringLiteral("ZLCOMPANY"), QString::fromLatin1(col.column));
            if (most > 0 && (c.*col.field).size() > most)
                return Outcome::refused(TooLongText(QString::fromUtf8(col.caption), most));
        }
        RunInTransaction(db, [&] {
            // the first row is the company; a table without one gets it
            if (db.execute(QStringLiteral("UPDATE ZlCompany SET %1 ROWS 1").arg(sets.join(u',')), values) == 0)
                db.execute(QStringLiteral("INSERT INTO ZlCompany (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), values);
        });
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("保存失败，错误信息：") + e.message());
    }
    // Copies the trimmed values in c, not the typed ones, so that the state matches what went into
    // the row.
    copyCompany(c, state);
    return Outcome::done(QStringLiteral("公司信息保存成功！"));
}

void readCompanyInto(Connection &db, GlobalState &state)
{
    const DataSet rows = db.query(QStringLiteral("SELECT * FROM ZlCompany"));
    if (rows.isEmpty())
        return;
    // Trimmed so that the state gets the same form saveCompany() would put there, whatever the row
    // holds.
    for (const CompanyField &col : companyFields())
        state.*col.state = rows.text(0, QString::fromLatin1(col.column)).trimmed();
}

int digitsOf(const QString &pattern)
{
    // Counts what follows the first dot without checking that it is zeros. "0.00" has its dot at 1
    // and size 4, so 4 - 1 - 1 = 2; "0." gives 0, "0" has no dot and gives 0, and "0.000000" gives
    // 6, cut to 4.
    const int dot = pattern.indexOf(u'.');
    return dot < 0 ? 0 : qBound(0, int(pattern.size() - dot - 1), 4);
}

QString patternOf(int digits)
{
    // The dot stays even without digits: 2 gives "0.00" and 0 gives "0.". digitsOf() turns each
    // result back into the same count for 0 to 4; a count outside that range is moved to the
    // nearer end, so 7 gives "0.0000".
    return QStringLiteral("0.") + QString(qBound(0, digits, 4), u'0');
}

Decimals loadDecimals(const QString &settingsPath)
{
    const IniFile f = loaded(settingsPath);
    // The values fill Decimals by position: price, count, money. Reordering its fields would swap
    // them silently.
    return {digitsOf(f.readString(FloatSet, QStringLiteral("PriceSet"), QStringLiteral("0.00"))),
            digitsOf(f.readString(FloatSet, QStringLiteral("CountSet"), QStringLiteral("0."))),
            digitsOf(f.readString(FloatSet, QStringLiteral("MoneySet"), QStringLiteral("0.00")))};
}

Outcome saveDecimals(Connection &db, const QString &settingsPath, GlobalState &state, const Decimals &d)
{
    if (const Outcome may = OperatorRights::require(db, state.sUserCode, QStringLiteral("mmSysSet")); !may)
        return may;
    IniFile f = loaded(settingsPath);
    f.writeString(FloatSet, QStringLiteral("PriceSet"), patternOf(d.price));
    f.writeString(FloatSet, QStringLiteral("CountSet"), patternOf(d.count));
    f.writeString(FloatSet, QStringLiteral("MoneySet"), patternOf(d.money));
    if (!f.save())
        return Outcome::failed(QStringLiteral("保存失败，不能写入文件：") + settingsPath);
    // Set only after the file was written, through the same patternOf(), so state and file hold
    // identical patterns.
    state.PriceSet = patternOf(d.price);
    state.CountSet = patternOf(d.count);
    state.MoneySet = patternOf(d.money);
    return Outcome::done(QStringLiteral("小数点设置成功！"));
}

const QList<Switch> &switches()
{
    // The position in this list is the index into Parameters::switchValues, for loading and saving
    // alike. Whoever builds a Parameters must fill it in this order.
    static const QList<Switch> list = {
        {"记住上次登陆的用户名", "IfLogin", &GlobalState::IfLogin},
        {"商品资料自动编码", "AutoSpCode", &GlobalState::AutoSpCode},
        {"客户供应商自动编码", "AutoCusCode", &GlobalState::AutoCusCode},
        {"职员档案自动编码", "AutoEmpCode", &GlobalState::AutoEmpCode},
        {"单据保存成功后弹出打印窗口", "SavedPopPrint", &GlobalState::SavedPopPrint},
        {"单据保存成功后自动执行审核过程", "SaveAndSh", &GlobalState::SaveAndSh},
        {"经手人默认为当前操作员", "ManType", &GlobalState::ManType},
        {"出库时使用平均成本价", "iOutPriceInCos", &GlobalState::iOutPriceInCos},
        {"入库时使用平均成本价", "iInPriceInCos", &GlobalState::iInPriceInCos},
        {"出库数量大于库存数量给出提示", "iStockTip", &GlobalState::iStockTip},
        {"不显示库存数量为0的记录", "iShowZero", &GlobalState::iShowZero},
        {"显示库存上下限报警窗口", "iShowWarning", &GlobalState::iShowWarning},
        {"启用分批分页机制显示数据", "iPage", &GlobalState::iPage},
        {"库存窗口不显示已停用商品", "SpState", &GlobalState::SpState},
        {"录入商品时不允许商品名称相同", "SameSpName", &GlobalState::SameSpName},
        {"录入商品时不允许规格型号相同", "SameSpKg", &GlobalState::SameSpKg},
    };
    return list;
}

Parameters loadParameters(const QString &settingsPath, const QString &appPath)
{
    // Settings::read() fills a whole GlobalState, so a scratch one is used and the live state
    // stays untouched while the tab is only being shown.
    GlobalState read;
    read.sAppPath = appPath;
    Settings::read(loaded(settingsPath), read);
    Parameters p;
    for (const Switch &s : switches())
        p.switchValues << read.*s.member;
    // A size out of range in the file moves to the nearer limit, so 30 becomes 22. This differs
    // from fontSizeOf(), where a typed 30 becomes 8.
    p.fontSize = qBound(8, read.FontSize, 22);
    p.inputMethod = read.IME;
    p.backupFolder = read.AutoDir;
    // Keeps the index inside homeTabs(): with its six pages the highest is 5, so a stored 9 opens
    // the last page.
    p.homeTab = qBound(0, read.iDefaultUI, int(homeTabs().size()) - 1);
    p.pageCount = read.PageCount;
    return p;
}

int fontSizeOf(const QString &typed)
{
    bool number = false;
    const int size = typed.trimmed().toInt(&number);
    // " 12 " gives 12. Empty text, "12.5" and "30" all give 8, the first two because toInt() fails
    // and the last because it is over 22.
    return number && size >= 8 && size <= 22 ? size : 8;
}

Outcome saveParameters(Connection &db, const QString &settingsPath, GlobalState &state, const Parameters &p)
{
    if (const Outcome may = OperatorRights::require(db, state.sUserCode, QStringLiteral("mmSysSet")); !may)
        return may;
    // Refused rather than adjusted, and before the file is loaded, so neither file nor state
    // changes.
    if (p.pageCount < PageCountMin || p.pageCount > PageCountMax)
        return Outcome::refused(QStringLiteral("每页显示的记录数应在 %1 到 %2 之间。").arg(PageCountMin).arg(PageCountMax));
    IniFile f = loaded(settingsPath);
    const QList<Switch> &list = switches();
    // value(i) gives 0 past the end of the list, so a shorter switchValues saves the remaining
    // switches as off. Anything other than 0 is stored as 1.
    for (int i = 0; i < list.size(); ++i)
        f.writeInteger(SysSet, QString::fromLatin1(list[i].key), p.switchValues.value(i) ? 1 : 0);
    f.writeInteger(SysSet, QStringLiteral("FontSize"), qBound(8, p.fontSize, 22));
    f.writeString(SysSet, QStringLiteral("IME"), p.inputMethod);
    f.writeString(SysSet, QStringLiteral("AutoDir"), p.backupFolder);
    f.writeInteger(SysSet, QStringLiteral("iDefaultUI"), p.homeTab);
    f.writeInteger(SysSet, QStringLiteral("PageCount"), p.pageCount);
    if (!f.save())
        return Outcome::failed(QStringLiteral("保存失败，不能写入文件：") + settingsPath);
    // Repeats the conversions used for the file, the 0 or 1 here and the font size limits below,
    // so that the running program and its next start see the same values.
    for (int i = 0; i < list.size(); ++i)
        state.*list[i].member = p.switchValues.value(i) ? 1 : 0;
    state.FontSize = qBound(8, p.fontSize, 22);
    state.IME = p.inputMethod;
    // The state keeps the chosen input method in two members; both must change together.
    state.sIMEName = p.inputMethod;
    state.AutoDir = p.backupFolder;
    state.iDefaultUI = p.homeTab;
    state.PageCount = p.pageCount;
    return Outcome::done(QStringLiteral("参数已更改成功！"));
}

QStringList homeTabs()
{
    return {QStringLiteral("快速入门"), QStringLiteral("基础资料"), QStringLiteral("销售管理"),
            QStringLiteral("采购管理"), QStringLiteral("仓库管理"), QStringLiteral("系统管理")};
}

QStringList inputMethods()
{
    // The default entry is put in unconditionally, so the list is never empty.
    QStringList found = {QStringLiteral("系统默认")};
    const QString chosen = qEnvironmentVariable("QT_IM_MODULE").trimmed().toLower();
    for (const char *framework : {"fcitx5", "ibus"}) {
        const QString name = QString::fromLatin1(framework);
        const bool installed = !QStandardPaths::findExecutable(name).isEmpty();
        // A framework named in QT_IM_MODULE is offered even if its executable is not on the search
        // path. The value "fcitx" also counts for fcitx5: with it set and neither program found,
        // the list is "系统默认" and "fcitx5".
        if (installed || chosen == name || (name == QStringLiteral("fcitx5") && chosen == QStringLiteral("fcitx")))
            found << name;
    }
    return found;
}

} // namespace SystemSettings
