/*
 * Runs fixed SQL straight on Firebird attachments and unpacks the message buffers by offset,
 * giving the times that the data layer is divided by. Raw attaches to a local file and inserts
 * rows or fetches one page; RawPosting attaches locally or to a server and posts one bill to the
 * stock. Both connect in the constructor and detach in the destructor, and every timed method
 * starts and commits a transaction of its own. Failures are recorded in a status object and turn
 * into std::runtime_error at the calls of check.
 */
#pragma once

// The raw baselines of the benchmark: the same work written by hand on the Firebird client's
// object interface, as a careful caller would use it directly, with no layer of ours between.

#include "database/connection.h"
#include "database/decimal.h"
#include "database/sqltext.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace RawClient {

using namespace Firebird;


// insertRows names the table BENCH, so that table has to be created and committed before it is
// called.
struct Raw
{
    // Members are initialised in the order of declaration, and the next two call through master,
    // so it has to stay first.
    IMaster *master = fb_get_master_interface();
    IProvider *provider = master->getDispatcher();
    IUtil *util = master->getUtilInterface();
    IAttachment *att = nullptr;

    // Throws on the error bit only, so a status that holds just warnings passes. It is static
    // because RawPosting uses it too.
    static void check(CheckStatusWrapper &st)
    {
        if (st.getState() & IStatus::STATE_ERRORS) {
            char buf[1024];
            fb_get_master_interface()->getUtilInterface()->formatStatus(buf, sizeof buf, &st);
            throw std::runtime_error(buf);
        }
    }

    explicit Raw(const QString &path)
    {
        // The wrapper lives on the stack, but the status behind it is allocated by the client and
        // has to be given back with dispose.
        CheckStatusWrapper st(master->getStatus());
        IXpbBuilder *dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        // No password is set, since the embedded engine opens the file in this process without
        // checking one.
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        // Makes texts travel as UTF-8 bytes, which is what the buffers are filled with and decoded
        // from below.
        dpb->insertString(&st, isc_dpb_lc_ctype, "UNICODE_FSS");
        // Keeps the client from trying its other providers, so the baseline cannot end up going
        // through a server.
        dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
        QByteArray p = path.toUtf8();
        att = provider->attachDatabase(&st, p.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        // Disposed before the check, so that a failed attach, which throws, does not leave the
        // builder behind.
        dpb->dispose();
        check(st);
        st.dispose();
    }
    ~Raw()
    {
        // The outcome of detach is not checked here because an exception leaving a destructor
        // would end the program.
        CheckStatusWrapper st(master->getStatus());
        att->detach(&st);
        st.dispose();
    }

    // The caller owns the returned transaction and ends it with a commit.
    ITransaction *begin(CheckStatusWrapper &st)
    {
        // Read committed with record versions reads the last committed version of a row instead of
        // waiting for a writer; a conflicting write waits.
        static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                            isc_tpb_rec_version, isc_tpb_wait};
        ITransaction *tr = att->startTransaction(&st, sizeof tpb, tpb);
        check(st);
        return tr;
    }

    // (a) insert rows: ID, CODE, NAME, QTY
    void insertRows(int rows)
    {
        CheckStatusWrapper st(master->getStatus());
        ITransaction *tr = begin(st);
        const char *sql = "INSERT INTO BENCH (ID, CODE, NAME, QTY) VALUES (?, ?, ?, ?)";
        // Length 0 means the text ends at its null byte, and 3 is the SQL dialect. Prefetching
        // brings the parameter description along with the prepare.
        IStatement *stmt = att->prepare(&st, tr, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
        check(st);
        IMessageMetadata *meta = stmt->getInputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        // The layout is fixed for a prepared statement, so it is read once. The null indicators
        // are also cleared just once, as no row here holds a NULL.
        unsigned off[4], nul[4];
        for (unsigned i = 0; i < 4; ++i) {
            off[i] = meta->getOffset(&st, i);
            nul[i] = meta->getNullOffset(&st, i);
            *reinterpret_cast<short *>(&buf[nul[i]]) = 0;
        }
        check(st);
        char code[32];
        const QByteArray name = QStringLiteral("青枢牌 不锈钢保温杯 500ml").toUtf8();
        // One buffer is overwritten for each row. The quantity is an integer scaled by 10000: r =
        // 2 gives 21234, stored as 2.1234 in the NUMERIC(18,4) column.
        for (int r = 0; r < rows; ++r) {
            *reinterpret_cast<int *>(&buf[off[0]]) = r;
            // Row 7 becomes S00007, the same code that the layer's rows get.
            int n = std::snprintf(code, sizeof code, "S%05d", r);
            *reinterpret_cast<unsigned short *>(&buf[off[1]]) = static_cast<unsigned short>(n);
            // A VARCHAR in the message is a two-byte length followed by the bytes, without a
            // terminator, hence the offset of 2.
            std::memcpy(&buf[off[1] + 2], code, size_t(n));
            *reinterpret_cast<unsigned short *>(&buf[off[2]]) = static_cast<unsigned short>(name.size());
            // The length counts bytes, not characters: this name has 16 characters but takes 34
            // bytes.
            std::memcpy(&buf[off[2] + 2], name.constData(), size_t(name.size()));
            *reinterpret_cast<ISC_INT64 *>(&buf[off[3]]) = ISC_INT64(r) * 10000 + 1234;
            stmt->execute(&st, tr, meta, buf.data(), nullptr, nullptr);
            check(st);
        }
        meta->release();
        // A successful free or commit also releases its interface, so neither is released again;
        // the metadata is reference counted and needs its own release.
        stmt->free(&st);
        tr->commit(&st);
        check(st);
        st.dispose();
    }

    // (b) one page: prepare, open, fetch every row into simple values, close
    int fetchPage(const QByteArray &sql)
    {
        CheckStatusWrapper st(master->getStatus());
        ITransaction *tr = begin(st);
        // Prepared anew on every call, because the row window is part of the statement text and
        // differs from page to page.
        IStatement *stmt = att->prepare(&st, tr, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        check(st);
        IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        unsigned count = meta->getCount(&st);
        std::vector<unsigned> off(count), nul(count), type(count);
        for (unsigned i = 0; i < count; ++i) {
            off[i] = meta->getOffset(&st, i);
            nul[i] = meta->getNullOffset(&st, i);
            type[i] = meta->getType(&st, i);
        }
        // Passing the same metadata back makes the cursor write rows in the layout that the
        // offsets were read from.
        IResultSet *rs = stmt->openCursor(&st, tr, nullptr, nullptr, meta, 0);
        check(st);
        int rows = 0;
        std::vector<QString> texts;
        std::vector<qint64> numbers;
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            for (unsigned i = 0; i < count; ++i) {
                // A NULL is skipped, so the two lists are plain collections and cannot be indexed
                // by row or column.
                if (*reinterpret_cast<short *>(&buf[nul[i]]))
                    continue;
                if (type[i] == SQL_VARYING) {
                    unsigned short n = *reinterpret_cast<unsigned short *>(&buf[off[i]]);
                    texts.push_back(QString::fromUtf8(reinterpret_cast<const char *>(&buf[off[i] + 2]), n));
                } else if (type[i] == SQL_INT64) {
                    // The scaled integer is kept as it is, without applying the column's scale.
                    numbers.push_back(*reinterpret_cast<ISC_INT64 *>(&buf[off[i]]));
                } else {
                    // Whatever is neither VARCHAR nor 64-bit is read as a four-byte integer, which
                    // fits the ID column of the page statement. Another column type would need its
                    // own branch.
                    numbers.push_back(*reinterpret_cast<int *>(&buf[off[i]]));
                }
            }
            ++rows;
        }
        // The loop ends on an error as well as after the last row; this check tells the two apart.
        check(st);
        rs->close(&st);
        meta->release();
        stmt->free(&st);
        tr->commit(&st);
        check(st);
        st.dispose();
        return rows;
    }
};


// The raw counterpart of (h): the same claim, reads, locks and packed writes, written by hand
// on the client's object interface with the values in the statement text.
struct RawPosting
{
    IMaster *master = fb_get_master_interface();
    IAttachment *att = nullptr;

    static void check(CheckStatusWrapper &st) { Raw::check(st); }

    explicit RawPosting(const ConnectionParams &p)
    {
        CheckStatusWrapper st(master->getStatus());
        IUtil *util = master->getUtilInterface();
        IXpbBuilder *dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
        if (!p.password.isEmpty())
            dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, "UNICODE_FSS");
        // Only an embedded target is tied to the engine; for a server the client must remain free
        // to use its remote provider.
        if (p.isEmbedded())
            dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
        const QByteArray target = p.attachString().toUtf8();
        att = master->getDispatcher()->attachDatabase(&st, target.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        check(st);
        st.dispose();
    }
    ~RawPosting()
    {
        CheckStatusWrapper st(master->getStatus());
        att->detach(&st);
        st.dispose();
    }

    // Every row of a statement as texts (numbers in their exact decimal form).
    QList<QStringList> rows(ITransaction *tr, const QString &sql, bool cursor)
    {
        // With cursor set, rows are fetched until the end, as for a SELECT or a block that
        // suspends. Without it the statement is executed once and its single output message is
        // read, as for UPDATE with RETURNING, so exactly one row is appended.
        CheckStatusWrapper st(master->getStatus());
        const QByteArray text = sql.toUtf8();
        IStatement *stmt = att->prepare(&st, tr, unsigned(text.size()), text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        check(st);
        IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        const unsigned count = meta->getCount(&st);
        QList<QStringList> out;
        // Decodes whatever buf holds now, so it must run before the next fetch overwrites it.
        auto read = [&] {
            QStringList row;
            for (unsigned i = 0; i < count; ++i) {
                const unsigned off = meta->getOffset(&st, i);
                if (*reinterpret_cast<short *>(&buf[meta->getNullOffset(&st, i)])) {
                    row << QString();
                    continue;
                }
                // The scale is a negative power of ten: 125000 with scale -4 stands for 12.5.
                const int scale = meta->getScale(&st, i);
                switch (meta->getType(&st, i)) {
                case SQL_VARYING:
                    row << QString::fromUtf8(reinterpret_cast<const char *>(&buf[off + 2]), *reinterpret_cast<unsigned short *>(&buf[off]));
                    break;
                case SQL_INT64:
                    row << Decimal::fromScaled(*reinterpret_cast<ISC_INT64 *>(&buf[off]), scale).toString();
                    break;
                case SQL_LONG:
                    row << Decimal::fromScaled(*reinterpret_cast<ISC_LONG *>(&buf[off]), scale).toString();
                    break;
                default:
                    // An empty entry keeps the later columns at their index, which audit relies
                    // on.
                    row << QString();
                }
            }
            out.append(row);
        };
        if (cursor) {
            IResultSet *rs = stmt->openCursor(&st, tr, nullptr, nullptr, meta, 0);
            check(st);
            while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK)
                read();
            check(st);
            rs->close(&st);
        } else {
            stmt->execute(&st, tr, nullptr, nullptr, meta, buf.data());
            check(st);
            read();
        }
        meta->release();
        stmt->free(&st);
        st.dispose();
        return out;
    }

    // Values are written into the statement text instead of being bound, so each text value has to
    // be quoted here.
    static QString lit(const QString &v) { return SqlText::quoted(v); }

    // Claim, reads, locks and writes share one transaction, so the stock changes and the audited
    // mark become visible together. The bill must not be audited yet, which is why the benchmark
    // un-audits it after each round.
    void audit(const QString &code)
    {
        CheckStatusWrapper st(master->getStatus());
        // The lock timeout is a four-byte value, lowest byte first: a conflicting lock is waited
        // for at most 10 seconds.
        static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait,
                                            isc_tpb_lock_timeout, 4, 10, 0, 0, 0};
        ITransaction *tr = att->startTransaction(&st, sizeof tpb, tpb);
        check(st);
        // Testing ISSH in the same UPDATE that sets it lets only one of two competing audits claim
        // the bill. RETURNING saves a separate read of the warehouse.
        const QList<QStringList> claimed = rows(tr, QStringLiteral("UPDATE BUSBILL SET ISSH = TRUE, SHMAN = 'raw', ISOVER = (COALESCE(GETEDMONEY, 0) = "
                                                                   "COALESCE(YSMONEY, 0)) WHERE BILLCODE = %1 AND COALESCE(ISSH, FALSE) = FALSE "
                                                                   "RETURNING BILLCODE, CKNAME").arg(lit(code)), false);
        const QString warehouse = claimed.value(0).value(1);
        const QStringList names = {"SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR"};
        // A message reserves the declared width of every VARCHAR, so the longest value really
        // present is measured first and the columns are cast down to it. If the longest name has
        // 13 characters, SPNAME is read as VARCHAR(13).
        QStringList longest;
        for (const QString &n : names)
            longest << QStringLiteral("MAX(CHAR_LENGTH(%1))").arg(n);
        const QStringList widths = rows(tr, QStringLiteral("SELECT COUNT(*), %1 FROM BUSBILL_2 WHERE BILLCODE = %2").arg(longest.join(u','), lit(code)), true).value(0);
        // Column 0 of widths is the row count, hence i + 1. A column holding only NULLs or empty
        // texts gives 0, raised to 1 because VARCHAR(0) is not valid.
        QStringList columns;
        for (int i = 0; i < names.size(); ++i)
            columns << QStringLiteral("CAST(%1 AS VARCHAR(%2))").arg(names[i]).arg(qMax(1, widths.value(i + 1).toInt()));
        // Indexes used below: 0 to 6 follow names, 7 is SPQTY.
        const QList<QStringList> lines = rows(tr, QStringLiteral("SELECT %1, SPQTY, SPMONEY FROM BUSBILL_2 WHERE BILLCODE = %2 ORDER BY SH")
                                                      .arg(columns.join(u','), lit(code)), true);
        QStringList codes;
        for (const QStringList &l : lines)
            codes << l[0];
        // Ordering by bytes before cutting into batches makes rows get locked in one consistent
        // order, which lowers the risk of deadlock between postings. QString's own comparison goes
        // by UTF-16 units and can order rare characters differently.
        std::sort(codes.begin(), codes.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
        QHash<QString, Decimal> stock;
        // Batches keep the IN list below the engine's limit on its members; 1000 codes take two
        // statements.
        for (qsizetype from = 0; from < codes.size(); from += 500) {
            QStringList in;
            for (const QString &c : codes.mid(from, 500))
                in << lit(c);
            // WITH LOCK holds the rows until the commit, so the quantities read stay valid for the
            // writes. Trailing blanks are trimmed because SQL ignores them when comparing, while
            // the hash does not. The texts are filled in by one arg call, so a percent sign inside
            // a code is not taken for a placeholder.
            for (const QStringList &r : rows(tr, QStringLiteral("SELECT CAST(TRIM(TRAILING FROM SPCODE) AS VARCHAR(%1)), SPQTY FROM STOCKINFO WHERE CKNAME = %2 "
                                                                "AND SPCODE IN (%3) ORDER BY SPCODE WITH LOCK")
                                                     .arg(qMax(1, widths.value(1).toInt())).arg(lit(warehouse), in.join(u',')),
                                             true))
                stock.insert(r[0], *Decimal::parse(r[1]));
        }
        QStringList inserts, updates;
        for (const QStringList &l : lines) {
            // Looked up before the insert into stock below, so the first line of a new code
            // becomes an INSERT and a repeated one an UPDATE.
            const bool known = stock.contains(l[0]);
            const Decimal q1 = stock.value(l[0]) - *Decimal::parse(l[7]);
            if (known)
                updates << QStringLiteral("UPDATE STOCKINFO SET SPNAME = %1, SPKG = %2, SPDW = %3, SPSN = %4, SPPINPAI = %5, SPCOLOR = %6, SPQTY = %7 "
                                          "WHERE CKNAME = %8 AND SPCODE = %9")
                               .arg(lit(l[1]), lit(l[2]), lit(l[3]), lit(l[4]), lit(l[5]), lit(l[6]), q1.toString(), lit(warehouse), lit(l[0]));
            else
                inserts << QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPQTY) VALUES "
                                          "(%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                               .arg(lit(warehouse), lit(l[0]), lit(l[1]), lit(l[2]), lit(l[3]), lit(l[4]), lit(l[5]), lit(l[6]), q1.toString());
            // Carries the balance on to later lines of the same code: from 100, lines of 3 and 4
            // write 97 and then 93.
            stock.insert(l[0], q1);
        }
        // Inserts go first, since an update may address a row that one of them creates. 500
        // statements make five blocks, each sent in one go.
        for (const QStringList *batch : {&inserts, &updates})
            for (qsizetype from = 0; from < batch->size(); from += 120) {
                QString block = QStringLiteral("EXECUTE BLOCK RETURNS (N BIGINT) AS BEGIN N = 0; ");
                for (const QString &statement : batch->mid(from, 120))
                    block += statement + QStringLiteral("; N = N + ROW_COUNT; ");
                // SUSPEND hands out N as a row, so the block is read through a cursor; the count
                // itself is not used.
                rows(tr, block + QStringLiteral("SUSPEND; END"), true);
            }
        tr->commit(&st);
        check(st);
        st.dispose();
    }
};

} // namespace RawClient
