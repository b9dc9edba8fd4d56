#pragma once

#include "printing/billtype.h"

#include <QString>

#include <span>

// What auditing a bill does to the stock of its warehouse.
enum class StockEffect {
    Out,        // out of the bill's warehouse
    In,         // into the bill's warehouse
    Transfer,   // out of OUTCK, into INCK
    Count       // by the counted difference
};

// What auditing a bill does to the goods' average cost (SPPRICE of the stock row).
enum class CostRule {
    Unchanged,
    AverageIn,      // receipts (purchase, production, other): moving average of old stock and the received lines
    AverageOut,     // purchase returns: the returned amount leaves the average
    TransferIn      // the receiving warehouse of a transfer averages in, the sending one keeps its cost
};

// Who a bill is made out to.
enum class BillPartner { Customer, Supplier, Requisitioner, Department, Unit, None };

// One of the eleven bill kinds. Numbering, posting, rights, printing, the data module's
// shared statements and the windows read their facts from here; nothing else decides by a
// kind's letters.
struct BillKind
{
    const char *code;             // BILLTYPE and the goods fill-in's kind ("XS")
    const char *letters;          // its caption group and the summary's column names ("SXCH")
    const char *listWindow;       // the object names of its list window ("frmSXCH")
    const char *entryWindow;      // and of its entry window ("frmSXCHBill")
    const char *title;            // the entry window's title ("销售送货单")
    const char *listTitle;        // the list window's title
    const char *headerTable;
    const char *linesTable;
    const char *prefix;           // of the bill numbers ("XS.")
    StockEffect effect;
    CostRule cost;
    BillPartner partner;
    const char *rightsModule;     // the menu item and rights module ("mmSXCH")
    TBillType printKind;
    const char *headerStatement;  // the data module's shared header statement ("fdSXCH1")
    const char *listSql;          // the header rows of the kind
    // The line column that prices a stock row whose quantity was 0 (the kinds that move the
    // average cost), or null.
    const char *firstPriceColumn = nullptr;
    // Whether auditing and un-auditing set ISOVER (settled) from the stored amounts.
    bool settles = false;
    // The goods price the goods picker shows for this kind ("SPOUTPRICE" or "SPINPRICE").
    const char *pickerPrice = "SPINPRICE";
    // How the movement reports name the kind's lines: the detail's type ("采购入库单"; the title
    // when null) and the caption the summary's columns begin with ("采购进货"; a transfer's
    // two sides add "入库" and "出库").
    const char *movementText = nullptr;
    const char *movementCaption = nullptr;

    QString codeText() const { return QString::fromLatin1(code); }
    QString header() const { return QString::fromLatin1(headerTable); }
    QString lines() const { return QString::fromLatin1(linesTable); }
    QString numberPrefix() const { return QString::fromLatin1(prefix); }
    QString module() const { return QString::fromLatin1(rightsModule); }
    // Whether the header table keeps the kind in BILLTYPE (a table shared by several kinds);
    // transfers and stock-taking have tables of their own.
    bool hasKindColumn() const { return effect != StockEffect::Transfer && effect != StockEffect::Count; }
    // The trade kinds, which carry money and an outstanding amount.
    bool isTrade() const;
    // Whether the kind's list keeps its own field captions (group = its letters): the kinds
    // made out to someone; transfers and stock-taking share the table's captions.
    bool hasCaptionGroup() const { return partner != BillPartner::None; }
    // The lines of one bill (bound as :sCode), in line order.
    QString linesSql() const;
    QString movementType() const { return QString::fromUtf8(movementText ? movementText : title); }
};

namespace BillKinds {

std::span<const BillKind> all();
// By code ("XS", any letter case); null when there is none.
const BillKind *byCode(const QString &code);
// By print kind; null for the report kinds.
const BillKind *byPrintKind(TBillType kind);

} // namespace BillKinds
