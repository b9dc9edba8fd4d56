/*
 * Imports a sheet of goods, partners or employees into its master table. An ImportDefinition
 * describes one kind as data (table, columns, prompts, messages), and MasterImport::run builds its
 * checks and its INSERT from that. run asks for the operator's right, lets checkChoices look at
 * the settings, then turns every sheet row into positional values; only after that does one
 * transaction look for collisions and insert. A bad row therefore ends the import before anything
 * is written, while doubtful barcodes are merely listed in the success message.
 */
#include "exchange/masterimport.h"

#include <QHash>

#include "database/connection.h"
#include "database/dberror.h"
#include "database/decimal.h"
#include "database/retry.h"
#include "database/sqltext.h"
#include "masterdata/goods.h"
#include "text/pinyin.h"
#include "text/texthelpers.h"

#include <QRegularExpression>
#include <QSet>

namespace {

using Use = ImportTarget::Use;

// arg() fills every %1 of the two hints with the same word; head is joined on afterwards, so a
// percent sign in it would stay as it is.
QString duplicateLines(const QString &head, const QString &what)
{
    return head + QStringLiteral("\n\n可能原因1：EXCEL文件中的%1列有重复值，请检查并修改\n\n可能原因2：EXCEL文件中的%1列与软件中已存在的%1有重复，请检查并修改\n\n")
                      .arg(what);
}

// The order of targets is the order of the INSERT columns and of each row's values; the order of
// checks decides which missing choice is reported first. The labels in checks must equal those in
// targets or choices, because checkChoices finds the setting by label.
ImportDefinition goods()
{
    ImportDefinition d;
    d.kind = ImportKind::Goods;
    d.windowClass = QStringLiteral("TfrmExcelToSp2");
    d.module = QStringLiteral("mmSpInfo");
    d.caption = QStringLiteral("从EXCEL中导入商品信息");
    d.templateFile = QStringLiteral("商品资料模板.xls");
    d.table = QStringLiteral("ZLSPINFO");
    d.classTable = QStringLiteral("ZlSpClass");
    d.targets = {{QStringLiteral("商品编码"), Use::Code, QStringLiteral("SPCODE"), true},
                 {QStringLiteral("商品条码"), Use::Text, QStringLiteral("SPSN")},
                 {QStringLiteral("商品名称"), Use::Name, QStringLiteral("SPNAME"), true},
                 {QStringLiteral("规格型号"), Use::Text, QStringLiteral("SPKG")},
                 {QStringLiteral("预设出库价"), Use::Price, QStringLiteral("SPOUTPRICE")},
                 {QStringLiteral("计量单位"), Use::Text, QStringLiteral("SPDW")},
                 {QStringLiteral("备注说明"), Use::Text, QStringLiteral("SPNOTE")},
                 {QStringLiteral("品牌名称"), Use::Text, QStringLiteral("SPPINPAI")},
                 {QStringLiteral("颜色"), Use::Text, QStringLiteral("SPCOLOR")},
                 {QStringLiteral("预设入库价"), Use::Price, QStringLiteral("SPINPRICE")},
                 {QStringLiteral("库存上限"), Use::Count, QStringLiteral("SPHI")},
                 {QStringLiteral("库存下限"), Use::Count, QStringLiteral("SPLOW")}};
    d.choices = {{QStringLiteral("使用状态"), {QStringLiteral("启用"), QStringLiteral("停用")}, QStringLiteral("SPSTATE")}};
    // classLabel is not assigned in this function, so the class check uses the value a new
    // ImportDefinition starts with.
    d.checks = {{QStringLiteral("商品编码"), QStringLiteral("请选择商品编码对应的EXCEL列。")},
                {QStringLiteral("商品名称"), QStringLiteral("请选择商品名称对应的EXCEL列。")},
                {d.classLabel, QStringLiteral("请选择本次导入的分类，如果没有分类选择，请新建好对应的分类再导入。")},
                {QStringLiteral("使用状态"), QStringLiteral("请选择商品的使用状态。")}};
    d.emptyNameMessage = QStringLiteral("EXCEL文件中的商品名称字段为空，不能导入。请填好EXCEL列。");
    d.duplicateMessage = duplicateLines(QStringLiteral("导入资料失败, 商品编码有重复值："), QStringLiteral("编码"));
    return d;
}

// Built like goods(), with the state asked for before the class. It does not set checksRepeats, so
// run makes no code comparison of its own unless that is the default.
ImportDefinition partners()
{
    ImportDefinition d;
    d.kind = ImportKind::Partners;
    d.windowClass = QStringLiteral("TfrmExcelToCustom2");
    d.module = QStringLiteral("mmCustom");
    d.caption = QStringLiteral("往来单位信息导入");
    d.templateFile = QStringLiteral("往来单位模板.xls");
    d.table = QStringLiteral("ZLCUSTOM");
    d.classTable = QStringLiteral("ZlCustomClass");
    d.targets = {{QStringLiteral("编码"), Use::Code, QStringLiteral("CUSCODE"), true},
                 {QStringLiteral("名称"), Use::Name, QStringLiteral("CUSNAME"), true},
                 {QStringLiteral("联系人"), Use::Text, QStringLiteral("CUSMAN")},
                 {QStringLiteral("开户行"), Use::Text, QStringLiteral("CUSBANK")},
                 {QStringLiteral("联系地址"), Use::Text, QStringLiteral("CUSADDR")},
                 {QStringLiteral("联系电话"), Use::Text, QStringLiteral("CUSPHONE")},
                 {QStringLiteral("电子邮箱"), Use::Text, QStringLiteral("CUSEMAIL")},
                 {QStringLiteral("传真"), Use::Text, QStringLiteral("CUSFAX")},
                 {QStringLiteral("网址"), Use::Text, QStringLiteral("CUSURL")},
                 {QStringLiteral("备注"), Use::Text, QStringLiteral("CUSNOTE")},
                 {QStringLiteral("帐号"), Use::Text, QStringLiteral("CUSACCNO")},
                 {QStringLiteral("税号"), Use::Text, QStringLiteral("CUSTAXNO")}};
    d.choices = {{QStringLiteral("使用状态"), {QStringLiteral("启用"), QStringLiteral("停用")}, QStringLiteral("CUSSTATE")}};
    d.checks = {{QStringLiteral("编码"), QStringLiteral("请选择编码对应的EXCEL列。")},
                {QStringLiteral("名称"), QStringLiteral("请选择名称对应的EXCEL列。")},
                {QStringLiteral("使用状态"), QStringLiteral("请选择使用状态。")},
                {d.classLabel, QStringLiteral("请选择本次导入的分类，如没有分类，请新建好对应的分类再导。")}};
    d.emptyNameMessage = QStringLiteral("EXCEL文件中的名称列为空，不能导入。请填好EXCEL的名称列。");
    d.duplicateMessage = duplicateLines(QStringLiteral("导入资料失败, 编码有重复值："), QStringLiteral("编码"));
    // Columns with no source in the sheet: run adds these zero amounts to every row, after the
    // targets and choices.
    d.constants = {{QStringLiteral("YSMONEY"), QVariant::fromValue(Decimal())}, {QStringLiteral("YFMONEY"), QVariant::fromValue(Decimal())}};
    return d;
}

// The kind that sets checksRepeats: run compares the codes with each other and with the stored
// ones before it inserts, instead of waiting for a key violation.
ImportDefinition employees()
{
    ImportDefinition d;
    d.kind = ImportKind::Employees;
    d.windowClass = QStringLiteral("TfrmExcelToEmp2");
    d.module = QStringLiteral("mmEmp");
    d.caption = QStringLiteral("职员信息导入");
    d.templateFile = QStringLiteral("职员模版.xls");
    d.table = QStringLiteral("ZLEMPLOYEE");
    d.classTable = QStringLiteral("ZlEmployeeClass");
    d.targets = {{QStringLiteral("工号"), Use::Code, QStringLiteral("EMPCODE"), true},
                 {QStringLiteral("姓名"), Use::Name, QStringLiteral("EMPNAME"), true},
                 {QStringLiteral("入职日期"), Use::Date, QStringLiteral("EMPINDATE")},
                 {QStringLiteral("联系地址"), Use::Text, QStringLiteral("EMPADDR")},
                 {QStringLiteral("联系电话"), Use::Text, QStringLiteral("EMPPHONE")},
                 {QStringLiteral("备注"), Use::Text, QStringLiteral("EMPNOTE")}};
    d.choices = {{QStringLiteral("性别"), {QStringLiteral("男性"), QStringLiteral("女性")}, QStringLiteral("EMPSEX"), false},
                 {QStringLiteral("在职状态"), {QStringLiteral("在职"), QStringLiteral("离职")}, QStringLiteral("EMPSTATE")}};
    // Must come before checks, which copies the label; checkChoices recognises the class entry by
    // comparing with classLabel.
    d.classLabel = QStringLiteral("所属类别");
    d.checks = {{QStringLiteral("工号"), QStringLiteral("请选择工号对应的EXCEL列。")},
                {QStringLiteral("姓名"), QStringLiteral("请选择姓名对应的EXCEL列。")},
                {QStringLiteral("性别"), QStringLiteral("请选择性别。")},
                {QStringLiteral("在职状态"), QStringLiteral("请选择职员的在职状态。")},
                {d.classLabel, QStringLiteral("请选择本次导入的分类，如没有选择，请新建好对应的分类再导。")}};
    d.emptyNameMessage = QStringLiteral("EXCEL文件中的姓名字段为空，不能导入。请填好EXCEL列。");
    d.duplicateMessage = duplicateLines(QStringLiteral("导入资料失败, 工号有重复值："), QStringLiteral("工号"));
    d.checksRepeats = true;
    return d;
}

ImportResult failure(const QString &text)
{
    ImportResult r;
    r.status = ImportResult::Status::Failed;
    r.title = QStringLiteral("错误提示");
    r.message = QStringLiteral("导入资料失败：") + text;
    r.isError = true;
    return r;
}

// Puts the definition's explanation of likely causes first and the particular row or server text
// after it.
ImportResult duplicate(const ImportDefinition &def, const QString &text)
{
    ImportResult r;
    r.status = ImportResult::Status::Duplicate;
    r.title = QStringLiteral("错误提示");
    r.message = def.duplicateMessage + text;
    r.isError = true;
    return r;
}

// Takes the number before the first ")": "12)Tools" gives 12, and a plain "12" works too. A ")" in
// first place leaves the whole text, which then fails to convert; *ok tells the caller, since the
// returned 0 alone does not.
int classIdOf(const QString &classText, bool *ok)
{
    const int close = int(classText.indexOf(u')'));
    return (close > 0 ? classText.left(close) : classText).trimmed().toInt(ok);
}

// Rows handed to one executeArray call, and also the step between progress reports while rows are
// checked.
constexpr int RowsPerExecution = 2000;
constexpr int CodesPerStatement = 500;

} // namespace

// Exact match on the label. The null result is meaningful: checkChoices takes it to mean that the
// label belongs to a choice and not to a sheet column.
const ImportTarget *ImportDefinition::target(const QString &label) const
{
    for (const ImportTarget &t : targets)
        if (t.label == label)
            return &t;
    return nullptr;
}

// All three definitions are built on the first call and live until the process ends, so callers
// may keep the reference. Employees leaves the switch by break, which makes the last return the
// answer for any other value as well.
const ImportDefinition &importDefinition(ImportKind kind)
{
    static const ImportDefinition g = goods();
    static const ImportDefinition p = partners();
    static const ImportDefinition e = employees();
    switch (kind) {
    case ImportKind::Goods:
        return g;
    case ImportKind::Partners:
        return p;
    case ImportKind::Employees:
        break;
    }
    return e;
}

namespace MasterImport {

// Accepts a date serial or a written date; the time of day is dropped in both forms. A serial is
// tried first, so "20240315" counts as a number, exceeds the limit and gives no value, whereas
// "2024.3.15" is no number and goes on to the pattern.
std::optional<QDate> dateOfCell(const QString &text)
{
    const QString t = text.trimmed();
    bool isNumber = false;
    const double serial = t.toDouble(&isNumber);
    if (isNumber) {
        // The upper limit is the serial of 9999-12-31.
        if (serial < 1 || serial > 2958465)
            return std::nullopt;
        const qint64 days = qint64(serial);
        // Excel's 1900 calendar has a 29 February 1900 that never existed, so serials from 61 on
        // count from a base one day earlier. Serial 1 gives 1900-01-01, 59 gives 1900-02-28 and 61
        // gives 1900-03-01; the invented day 60 also becomes 1900-03-01.
        return days >= 61 ? QDate(1899, 12, 30).addDays(days) : QDate(1899, 12, 31).addDays(days);
    }
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern only limits the number of digits; QDate rejects days such as 2023-02-30.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    // Without seconds captured(6) is empty and converts to 0, so "2024-3-15 8:30" passes.
    if (m.hasCaptured(4) && (m.captured(4).toInt() > 23 || m.captured(5).toInt() > 59 || m.captured(6).toInt() > 59))
        return std::nullopt;
    return date;
}

// Stops at the first empty entry of def.checks. Done here means only that nothing is missing; run
// goes on from it and builds its own final result.
ImportResult checkChoices(const ImportDefinition &def, const ImportSettings &settings)
{
    for (const auto &[label, message] : def.checks) {
        QString value;
        // The label decides where the value is kept: the class text, the column mapping for a
        // target, otherwise the picked option. A label absent from its map yields an empty string
        // and so counts as missing.
        if (label == def.classLabel)
            value = settings.classText;
        else if (def.target(label))
            value = settings.mapping.value(label);
        else
            value = settings.choices.value(label);
        if (value.trimmed().isEmpty()) {
            ImportResult r;
            r.status = ImportResult::Status::MissingChoice;
            r.title = QStringLiteral("系统警告");
            r.message = message;
            // Tells the caller which choice was missing, apart from the message text.
            r.choice = label;
            return r;
        }
    }
    ImportResult ok;
    ok.status = ImportResult::Status::Done;
    return ok;
}

// Either all rows of the sheet are stored or none. Database errors from reading the column sizes
// and from the transaction become a result here; the rows' values are prepared in memory first, so
// the transaction stays short.
ImportResult run(Connection &db, const ImportDefinition &def, const SheetData &sheet, const ImportSettings &settings,
                 const Context &context)
{
    // Asked before the settings are looked at, so an operator without the right gets this refusal
    // whatever else is missing.
    if (const Outcome may = OperatorRights::require(db, context.by, def.module, QStringLiteral("btnPrint")); !may) {
        ImportResult refused;
        refused.status = ImportResult::Status::NotAllowed;
        refused.title = may.caption();
        refused.message = may.message;
        return refused;
    }
    ImportResult checked = checkChoices(def, settings);
    if (!checked.done())
        return checked;
    bool classOk = false;
    const int classId = classIdOf(settings.classText, &classOk);
    if (!classOk)
        return failure(QStringLiteral("所属类别无效：") + settings.classText);

    // the statement: the mapped and fixed columns in the order of the definition
    QStringList columns;
    // Targets without a mapped sheet column are listed too; their rows get an empty text, zero or
    // the current date. The values are bound by position, so the row loop below has to add them in
    // exactly this order: targets, choices, constants, then the five fixed columns.
    for (const ImportTarget &t : def.targets)
        columns << t.column;
    for (const ImportChoice &c : def.choices)
        columns << c.column;
    for (const auto &[column, value] : def.constants)
        columns << column;
    columns << QStringLiteral("CLASSID") << QStringLiteral("IMCODE") << QStringLiteral("OPERMAN") << QStringLiteral("INPUTDATE")
            << QStringLiteral("LASTDATE");
    // One "?" per column, so three columns give "?,?,?". The three texts go in through one arg()
    // call, so a percent sign in one is not taken for a marker of the next.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(def.table, columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(u','));

    // every row checked and turned into its values before anything is written
    const qint64 total = sheet.rows.size();
    // Taken once, so that all rows of one import carry the same time in both INPUTDATE and
    // LASTDATE.
    const QString stamp = StampText(context.now);
    QList<Params> records;
    records.reserve(total);
    QStringList codes;
    codes.reserve(total);
    QList<QPair<int, QString>> barcodes;   // the sheet row and the barcode of goods that have one
    // Parallel to def.targets: the sheet field of each target, or -1 when it is not mapped. A
    // mapped name that the sheet lacks ends the import, because otherwise it would look like an
    // unmapped one.
    QList<int> fieldOf;
    for (const ImportTarget &t : def.targets) {
        const QString field = settings.mapping.value(t.label);
        fieldOf << (field.isEmpty() ? -1 : sheet.fieldIndex(field));
        if (!field.isEmpty() && sheet.fieldIndex(field) < 0)
            return failure(QStringLiteral("工作表中没有“%1”列").arg(field));
    }
    // the texts' columns and how many characters each holds
    QHash<QString, int> limits;
    try {
        // Firebird stores unquoted names in upper case, hence the toUpper on the table, and pads
        // them with blanks, hence TRIM. Columns that are not text have no character length and
        // stay out of the map.
        const DataSet sizes = db.query(QStringLiteral("SELECT TRIM(r.RDB$FIELD_NAME) AS NAME, f.RDB$CHARACTER_LENGTH AS CHARS "
                                                      "FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                                                      "WHERE r.RDB$RELATION_NAME = :t AND f.RDB$CHARACTER_LENGTH IS NOT NULL"),
                                       {{"t", def.table.toUpper()}});
        for (int i = 0; i < sizes.rowCount(); ++i)
            limits.insert(sizes.text(i, QStringLiteral("NAME")).toUpper(), int(sizes.integer(i, QStringLiteral("CHARS"))));
    } catch (const DbError &e) {
        return failure(e.message());
    }
    for (qint64 r = 0; r < total; ++r) {
        const QStringList &row = sheet.rows.at(r);
        Params p;
        QString name;
        for (int i = 0; i < def.targets.size(); ++i) {
            const ImportTarget &t = def.targets.at(i);
            // A row shorter than the field index yields an empty text through value(), just as an
            // unmapped target does.
            const QString cell = fieldOf.at(i) < 0 ? QString() : row.value(fieldOf.at(i));
            const QString text = cell.trimmed();
            const QString where = QStringLiteral("第 %1 行“%2”").arg(sheet.rowNumber(int(r))).arg(t.label);
            if (t.use == Use::Code || t.use == Use::Name || t.use == Use::Text) {
                // 0 stands for a column without a known length, for which no limit is checked.
                const int limit = limits.value(t.column.toUpper(), 0);
                // Counts code points as the database does, not UTF-16 units: a rare character
                // outside the basic plane has size() 2 but is one character here.
                const qsizetype characters = text.toUcs4().size();
                if (limit > 0 && characters > limit)
                    return failure(where + QStringLiteral("有 %1 个字符，这一列最多 %2 个字符").arg(characters).arg(limit));
            }
            switch (t.use) {
            case Use::Code:
                // A single empty code ends the whole import; the row is not skipped.
                if (text.isEmpty()) {
                    ImportResult e;
                    e.status = ImportResult::Status::EmptyCode;
                    e.title = QStringLiteral("友情提示");
                    e.message = EmptyCodeMessage;
                    return e;
                }
                // Adds one entry per row, so an index in codes is also the row's index in the
                // sheet; rowOfCode depends on that.
                codes << text;
                p.add(text);
                break;
            case Use::Name:
                if (text.isEmpty()) {
                    ImportResult e;
                    e.status = ImportResult::Status::EmptyName;
                    e.title = QStringLiteral("系统警告");
                    e.message = def.emptyNameMessage;
                    return e;
                }
                // Kept for the pinyin code, which is computed after all targets of the row.
                name = text;
                p.add(text);
                break;
            case Use::Text:
                // Turns a null string into an empty one that is not null before it is bound.
                p.add(text.isNull() ? QLatin1String("") : text);
                // Only the goods definition has this column, so for the other kinds barcodes stays
                // empty and the barcode checks below find nothing.
                if (t.column == QLatin1String("SPSN") && !text.isEmpty())
                    barcodes.append({sheet.rowNumber(int(r)), text});
                break;
            case Use::Price:
            case Use::Count: {
                // Starts as zero, which is what an empty or unmapped cell stores.
                Decimal value;
                if (!text.isEmpty()) {
                    const std::optional<Decimal> parsed = Decimal::parse(text);
                    if (!parsed)
                        return failure(where + QStringLiteral("不是有效的数字：") + text);
                    // parse() keeps four places and this rounds to the configured number, ties to
                    // even: with two price decimals 2.345 becomes 2.34 and 2.355 becomes 2.36.
                    value = parsed->roundedToEven(t.use == Use::Price ? context.priceDecimals : context.countDecimals);
                }
                p.add(QVariant::fromValue(value));
                break;
            }
            case Use::Date: {
                // An empty or unmapped date cell takes the day of the import.
                QDate date = context.now.date();
                if (!text.isEmpty()) {
                    const std::optional<QDate> parsed = dateOfCell(text);
                    if (!parsed)
                        return failure(where + QStringLiteral("不是有效的日期：") + text);
                    date = *parsed;
                }
                p.add(date);
                break;
            }
            }
        }
        for (const ImportChoice &c : def.choices) {
            const QString chosen = settings.choices.value(c.label);
            // A flag is stored as true when the first option was picked, so the order of the
            // options in the definition matters; otherwise the option's own text is stored.
            if (c.asFlag)
                p.add(chosen == c.options.first());
            else
                p.add(chosen);
        }
        for (const auto &[column, value] : def.constants)
            p.add(value);
        // From here on the values follow CLASSID, IMCODE, OPERMAN, INPUTDATE and LASTDATE, in that
        // order.
        p.add(classId);
        p.add(GetPinYinCode(name, PinYinMarkUnknown, 255));
        p.add(context.by.name);
        p.add(stamp);
        p.add(stamp);
        records.append(std::move(p));
        // Checking fills the first half of the progress and writing the second, hence total * 2.
        // For 5000 rows the reports are 2000 and 4000 of 10000 here, then 7000, 9000 and 10000
        // during the inserts.
        if (context.progress && ((r + 1) % RowsPerExecution == 0))
            context.progress(r + 1, total * 2);
    }

    // Points into def.targets. The stored-code query below uses it without a test, so a definition
    // with checksRepeats needs a Code target.
    const ImportTarget *codeTarget = nullptr;
    for (const ImportTarget &t : def.targets)
        if (t.use == Use::Code)
            codeTarget = &t;
    // "第 N 行的商品编码“S00001”": the sheet row of a code (its second place when it repeats)
    const auto rowOfCode = [&](const QString &code) {
        // For the codes A, B, A the answer for A is the third row, the one that repeats. A code
        // not in the sheet is shown with row 0.
        const qsizetype first = codes.indexOf(code);
        const qsizetype again = first < 0 ? -1 : codes.indexOf(code, first + 1);
        const int at = int(again >= 0 ? again : first);
        return QStringLiteral("第 %1 行的%2“%3”").arg(at < 0 ? 0 : sheet.rowNumber(at)).arg(codeTarget ? codeTarget->label : QString(), code);
    };

    // Compares the trimmed texts exactly, so codes that differ only in case are not repeats here.
    if (def.checksRepeats) {
        QSet<QString> seen;
        for (const QString &code : std::as_const(codes))
            if (seen.contains(code))
                return duplicate(def, rowOfCode(code) + QStringLiteral("在工作表中出现了不止一次"));
            else
                seen.insert(code);
    }
    // barcodes to look at again (imported as they are): a wrong check digit, one used twice
    QStringList doubts;
    QHash<QString, int> firstRow;
    // Every later use is compared with the first: a barcode in rows 3, 5 and 9 gives one line for
    // row 5 and one for row 9, both naming row 3. firstRow ends up with each barcode once and
    // serves as the list for the lookup in the database.
    for (const auto &[row, barcode] : std::as_const(barcodes)) {
        if (const QString warning = Goods::checkDigitWarning(barcode); !warning.isEmpty())
            doubts << QStringLiteral("第 %1 行：%2").arg(row).arg(warning);
        if (const auto seen = firstRow.constFind(barcode); seen != firstRow.constEnd())
            doubts << QStringLiteral("第 %1 行：条形码“%2”与第 %3 行相同").arg(row).arg(barcode).arg(*seen);
        else
            firstRow.insert(barcode, row);
    }
    QStringList owned;   // barcodes the stored goods carry already
    QString collision;
    try {
        // With the default options an update conflict runs the action again, but a duplicate key
        // does not. The prepared records are only read inside, so each run can use them anew.
        RunInTransaction(db, [&] {
            // Left over from an earlier run, these would report a collision that is gone or list a
            // barcode twice.
            collision.clear();
            owned.clear();
            // This has to come before the inserts, or the query would find the rows just imported.
            // The keys of a hash have no fixed order, so the lines in owned need not follow the
            // sheet.
            SqlText::forSlices(firstRow.keys(), CodesPerStatement, [&](const QString &marks, const Params &values) {
                const DataSet stored = db.query(QStringLiteral("SELECT SPSN, SPCODE, SPNAME FROM ZLSPINFO WHERE SPSN IN (%1)").arg(marks), values);
                for (int i = 0; i < stored.rowCount(); ++i) {
                    const QString barcode = stored.text(i, "SPSN").trimmed();
                    owned << QStringLiteral("第 %1 行：条形码“%2”已用于商品 %3)%4")
                                 .arg(firstRow.value(barcode))
                                 .arg(barcode, stored.text(i, "SPCODE").trimmed(), stored.text(i, "SPNAME").trimmed());
                }
            });
            if (def.checksRepeats) {
                SqlText::forSlices(codes, CodesPerStatement, [&](const QString &marks, const Params &values) {
                    // forSlices has no way to stop early, so the remaining slices pass without a
                    // query once a collision is known.
                    if (!collision.isEmpty())
                        return;
                    const DataSet stored =
                        db.query(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %1 IN (%3)").arg(codeTarget->column, def.table, marks), values);
                    // Trimmed to match the entries in codes, which are trimmed too; otherwise
                    // rowOfCode would not find the row.
                    if (!stored.isEmpty())
                        collision = rowOfCode(stored.text(0, codeTarget->column).trimmed()) + QStringLiteral("已经存在");
                });
                // Ends the action normally with nothing written; the collision is turned into a
                // result after the transaction.
                if (!collision.isEmpty())
                    return;
            }
            // For 5000 rows the slices are 2000, 2000 and 1000. They share one transaction, so an
            // error in the last slice also undoes the earlier ones.
            for (qsizetype from = 0; from < records.size(); from += RowsPerExecution) {
                db.executeArray(sql, records.mid(from, RowsPerExecution));
                if (context.progress)
                    context.progress(total + qMin<qint64>(total, from + RowsPerExecution), total * 2);
            }
        });
    } catch (const DbError &e) {
        // The message text is looked at as well, for an error whose codes do not show the
        // duplicate key.
        if (e.isDuplicateKey() || e.message().toLower().contains(QStringLiteral("primary or unique key"))) {
            // the engine names the key's value: the row and the code in words first
            static const QRegularExpression keyValue(QStringLiteral("=\\s*'((?:[^']|'')*)'"));
            // Picks the quoted value after "=", in which a doubled quote stands for one: = 'A''1'
            // yields A'1. If nothing matches, the user gets the server's text without a row.
            const QRegularExpressionMatch m = keyValue.match(e.message());
            const QString named = m.hasMatch() ? rowOfCode(m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"))) + QStringLiteral("已经存在。\n")
                                               : QString();
            return duplicate(def, named + e.message());
        }
        return failure(e.message());
    }
    if (!collision.isEmpty())
        return duplicate(def, collision);
    ImportResult done;
    done.status = ImportResult::Status::Done;
    // Reached only after every slice went in, so the number of sheet rows is the number stored.
    done.count = total;
    done.title = QStringLiteral("友情提示");
    done.message = QStringLiteral("本次导入操作已完成。共计已导入 %1 条记录").arg(total);
    // The sheet's own doubts go first, so they take precedence among the lines shown.
    doubts += owned;
    if (!doubts.isEmpty()) {
        constexpr int Shown = 20;
        done.message += QStringLiteral("\n\n请核对这些条形码（已照样导入）：\n") + doubts.mid(0, Shown).join(u'\n');
        // With 25 doubts, 20 lines are followed by one that gives the full count of 25.
        if (doubts.size() > Shown)
            done.message += QStringLiteral("\n…… 共 %1 处").arg(doubts.size());
    }
    return done;
}

} // namespace MasterImport
