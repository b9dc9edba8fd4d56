#pragma once

#include "admin/operatorrights.h"
#include "database/decimal.h"
#include "masterdata/references.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// A goods item as its dialog edits it.
struct GoodsRecord
{
    QString code;
    QString name;
    QString specification;
    QString unit;
    QString brand;
    QString colour;
    QString barcode;
    QString note;
    QString pinyin;
    int classId = 0;
    Decimal costPrice;
    Decimal salePrice;
    Decimal upperLimit;
    Decimal lowerLimit;
    bool inUse = true;
};

// Adding and editing refuse (DbError with the rights' message) an operator `by` without the
// list's right "btnAdd" or "btnMod" (mmSpInfo).
namespace Goods {

// Where bill lines and stock rows name a goods item by its code.
QList<Reference> references();
Reference own();

bool inUse(Connection &db, const QString &code);
bool exists(Connection &db, const QString &code);
bool nameTaken(Connection &db, const QString &name);
bool specificationTaken(Connection &db, const QString &specification);
// Throws DbError when there is no such goods item.
GoodsRecord load(Connection &db, const QString &code);

// Prices are stored rounded (ties to even) to `priceDecimals`, limits to `countDecimals`; the
// texts trimmed. In the caller's transaction; throw DbError.
void add(Connection &db, const GoodsRecord &record, const Actor &by, const QDateTime &now, int priceDecimals,
         int countDecimals);
// The goods row and the descriptive copies in its stock rows, together.
void update(Connection &db, const GoodsRecord &record, const Actor &by, const QDateTime &now,
            int priceDecimals, int countDecimals);

// A batch operation over listed goods: one column (SPSTATE, SPHI, SPLOW, CLASSID) set to one
// value for each code, in one transaction.
void setForAll(Connection &db, const QStringList &codes, const QString &column, const QVariant &value);
// The same over the goods chosen in a list: IN lists of bound codes, split so that no
// statement carries more than a few hundred, all in one transaction.
void setForChosen(Connection &db, const QStringList &codes, const QString &column, const QVariant &value);
// Whether any of the goods is named by a bill line or a stock row.
bool anyInUse(Connection &db, const QStringList &codes);
// Deletes the goods in one transaction, unless a bill line or a stock row names any of them
// (asked inside it, after the deletes have locked their rows): then nothing is deleted and the
// answer is false.
bool removeAllUnlessInUse(Connection &db, const QStringList &codes);

// Barcodes to look at again before they are kept: a wrong check digit, a barcode another goods
// item already carries. The user may keep them; nothing here refuses.
// The check digit an EAN-13, UPC-A or EAN-8 barcode (13, 12 or 8 digits) should end with, when
// it ends with another; nothing for a right one or for other barcodes.
std::optional<int> wrongCheckDigit(const QString &barcode);
// "条形码“6901234567891”的校验位应为 2", or empty.
QString checkDigitWarning(const QString &barcode);
// The goods item other than `exceptCode` that carries the barcode, as "S1)保温杯", or empty.
QString barcodeOwner(Connection &db, const QString &barcode, const QString &exceptCode = QString());

} // namespace Goods
