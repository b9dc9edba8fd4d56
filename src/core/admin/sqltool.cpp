/*
 * Runs SQL that an operator typed or loaded from a script on the open account set. query() and
 * update() first ask OperatorRights for the right and only then look at the text, so an operator
 * without it learns nothing about the command. A DbError from either is turned into a refusal that
 * carries the database's own message.
 */
#include "admin/sqltool.h"

#include "admin/operatorrights.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/transaction.h"
#include "text/boundedread.h"
#include "text/texthelpers.h"

#include <QStringList>

namespace SqlTool {

QString commandText(const QString &text)
{
    // A line holding only "\r" counts as empty. "UPDATE T\r\n\r\nSET A=1" splits into three pieces
    // and comes out as "UPDATE T\nSET A=1".
    QStringList lines;
    for (const QString &line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << (line.endsWith(u'\r') ? line.chopped(1) : line);
    return lines.join(u'\n');
}

Outcome readScript(const QString &path, QString *text)
{
    QByteArray bytes;
    if (const Outcome o = ReadBoundedFile(path, MaxScriptBytes, QStringLiteral("SQL文件"), &bytes); !o)
        return o;
    // Checked before decoding, so *text keeps its old content when the file is refused.
    if (const QString foreign = ForeignUnicodeMark(bytes); !foreign.isEmpty())
        return Outcome::refused(QStringLiteral("SQL文件是 %1 编码的，请另存为 UTF-8 或 ANSI（GBK）格式后再载入。").arg(foreign));
    *text = DecodeLocalText(bytes);
    return Outcome::done();
}

Outcome query(Connection &db, const QString &operatorCode, const QString &text, DataSet *rows)
{
    if (const Outcome may = OperatorRights::require(db, operatorCode, QStringLiteral("mmSQL")); !may)
        return may;
    if (text.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("SQL命令不能为空。"));
    // *rows is assigned only after the query has returned; on a DbError it keeps what it held.
    try {
        *rows = db.query(text.trimmed());
    } catch (const DbError &e) {
        return Outcome::refused(QStringLiteral("查询失败：") + e.message());
    }
    return Outcome::done();
}

Outcome update(Connection &db, const QString &operatorCode, const QString &text)
{
    if (const Outcome may = OperatorRights::require(db, operatorCode, QStringLiteral("mmSQL")); !may)
        return may;
    const QString command = commandText(text);
    if (command.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("SQL命令不能为空。"));
    try {
        // commit() is reached only when execute() did not throw.
        Transaction tr(db);
        db.execute(command);
        tr.commit();
    } catch (const DbError &e) {
        return Outcome::refused(QStringLiteral("更新失败：") + e.message());
    }
    return Outcome::done(QStringLiteral("更新成功。"));
}

} // namespace SqlTool
