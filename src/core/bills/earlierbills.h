#pragma once

#include "masterdata/pickers.h"

#include <QDate>
#include <QString>

// What the earlier-bill picker and the price lookup read; every value bound.
namespace EarlierBills {

// The bills of a kind ("XS", "XT", "JH", "TH", "RK", "CK", "LR") in a period, with captions as
// column names; audited and unaudited alike. Empty sql for a kind the picker does not offer.
Pickers::Statement bills(const QString &kindCode, const QDate &from, const QDate &to);
// The lines of one of those bills (SPINPRICE last, 0 where the kind has none), by SH.
Pickers::Statement lines(const QString &kindCode, const QString &billCode);

// The prices at which a goods item went to or came from a partner on bills of one kind.
Pickers::Statement recentPrices(const QString &kindCode, const QString &goodsCode, const QString &partnerCode, const QDate &from,
                                const QDate &to);

} // namespace EarlierBills
