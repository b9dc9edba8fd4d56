#pragma once

#include "admin/operatorrights.h"
#include "exchange/sheetreader.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Connection;

// Master records imported from a worksheet in one batch: goods, partners or employees. Every
// row of the sheet becomes one record, in one transaction: all rows or none.
enum class ImportKind { Goods, Partners, Employees };

// A target of the mapping: which sheet column feeds a column of the table.
struct ImportTarget
{
    enum class Use { Code, Name, Text, Price, Count, Date };
    QString label;    // "商品编码"
    Use use = Use::Text;
    QString column;   // the table's column
    bool required = false;
};

// A fixed choice applied to every record: the use state, the sex.
struct ImportChoice
{
    QString label;          // "使用状态"
    QStringList options;    // the first is chosen at start
    QString column;
    bool asFlag = true;     // stored as "the first option chosen" rather than as the text
};

struct ImportDefinition
{
    ImportKind kind;
    QString windowClass;    // TfrmExcelToSp2 ...
    QString module;         // the list it imports into ("mmSpInfo"): its right "btnPrint" (导入) is needed
    QString caption;
    QString templateFile;   // under the program folder's "Excel"
    QString table;
    QString classTable;
    QString classLabel = QStringLiteral("所属类别");
    QList<ImportTarget> targets;
    QList<ImportChoice> choices;
    // The checks before an import, in order: a target's, a choice's or the class label, and
    // the warning when it is blank.
    QList<QPair<QString, QString>> checks;
    QString emptyNameMessage;
    QString duplicateMessage;   // the lines before the error text
    // Further columns of every record, with their values (money owed, ...).
    QList<QPair<QString, QVariant>> constants;
    // The table declares no key for the code: repeats are looked for before the insert.
    bool checksRepeats = false;

    const ImportTarget *target(const QString &label) const;
};

const ImportDefinition &importDefinition(ImportKind kind);

// What the user chose in the window.
struct ImportSettings
{
    QHash<QString, QString> mapping;   // target label → sheet field name; missing or empty: not imported
    QHash<QString, QString> choices;   // choice label → option
    QString classText;                 // "12)五金类"
};

struct ImportResult
{
    enum class Status { Done, MissingChoice, EmptyCode, EmptyName, Failed, Duplicate, NotAllowed };
    Status status = Status::Failed;
    qint64 count = 0;
    QString title;     // the box's caption
    QString message;
    QString choice;    // for MissingChoice: the label whose list drops down
    bool isError = false;
    bool done() const { return status == Status::Done; }
};

namespace MasterImport {

inline const QString EmptyCodeMessage = QStringLiteral(
    "表格中检测到编码列有空值，不能导入。请打开EXCEL文件检查对应编码的列是否有空值，或转换为文本类型后再尝试导入。");

struct Context
{
    Actor by;               // who imports: whose rights, and the name stored as OPERMAN
    QDateTime now = QDateTime::currentDateTime();
    int priceDecimals = 2;
    int countDecimals = 2;
    // done and total in rows, while the rows are checked and while they are written
    std::function<void(qint64 done, qint64 total)> progress;
};

// The first blank choice in the order of the checks, else an empty result (status Done).
ImportResult checkChoices(const ImportDefinition &def, const ImportSettings &settings);

// Checks the choices, turns every row into a record and inserts them all in one transaction.
// Nothing is written unless every row is good.
ImportResult run(Connection &db, const ImportDefinition &def, const SheetData &sheet, const ImportSettings &settings,
                 const Context &context);

// A cell as a joining date: "2024-03-15", "2024/3/15", "2024年3月15日", with or without a time,
// or a day number of the spreadsheets' calendar.
std::optional<QDate> dateOfCell(const QString &text);

} // namespace MasterImport
