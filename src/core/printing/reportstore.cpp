/*
 * Keeps print templates as rows of REPORTS and moves them to and from files. The methods that take
 * a template name trim it before it reaches the database, so surrounding blanks never make a
 * different name. The maintenance methods turn a DbError from their own statement into a failed
 * Outcome with a message, while list, load and storeTemplate have no catch and leave it to the
 * caller. importFile runs the checks of importRefusal before it reads the file, and exportTo gets
 * its bytes through load.
 */
#include "printing/reportstore.h"

#include "text/texthelpers.h"
#include "database/connection.h"
#include "database/dberror.h"

#include <QFile>
#include <QFileInfo>

DataSet ReportStore::list(int kind, bool showHidden)
{
    // The 1=1 stands in for the visibility test so that " AND TYPE=" can follow in both cases.
    // kind is an int, so its digits are appended without quoting.
    const QString sql = CutAtWhere(QStringLiteral("select reportname, orderno, isvisible, type from Reports")) + QStringLiteral(" WHERE ")
                        + (showHidden ? QStringLiteral(" 1=1 ") : QStringLiteral(" ISVISIBLE=TRUE ")) + QStringLiteral(" AND TYPE=")
                        + QString::number(kind) + QStringLiteral(" ORDER BY ORDERNO ASC ");
    return m_db.query(sql);
}

QByteArray ReportStore::load(const QString &name)
{
    return m_db.scalar(QStringLiteral("SELECT ReportOBJ FROM REPORTS WHERE ReportName=:sName"), {{"sName", name.trimmed()}}).toByteArray();
}

void ReportStore::storeTemplate(const QString &name, const QByteArray &xml)
{
    // This only updates: a name without a row changes nothing, and no row is inserted.
    m_db.execute(QStringLiteral("UPDATE REPORTS SET ReportOBJ=:oReportObj WHERE ReportName=:sName"),
                 {{"oReportObj", xml}, {"sName", name.trimmed()}});
}

Outcome ReportStore::remove(const QString &name, int kind)
{
    try {
        // The type must match as well as the name, so a template listed under another kind stays.
        m_db.execute(QStringLiteral("delete from reports where reportname=:sname and type=:itype"),
                     {{"sname", name.trimmed()}, {"itype", kind}});
        return Outcome::done();
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("删除失败：") + e.message());
    }
}

Outcome ReportStore::rename(const QString &name, const QString &newName)
{
    // Names are compared after trimming but with case, so changing "a" to "A" still reaches the
    // database.
    if (newName.trimmed().isEmpty() || newName.trimmed() == name.trimmed())
        return Outcome::nothing();
    try {
        m_db.execute(QStringLiteral("UPDATE REPORTS SET REPORTNAME = :n WHERE REPORTNAME = :o"),
                     {{"n", newName.trimmed()}, {"o", name.trimmed()}});
        return Outcome::done();
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("更改失败：") + e.message());
    }
}

Outcome ReportStore::setOrder(const QString &name, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return Outcome::nothing();
    bool number = false;
    // toInt rejects "12a", "1.5" and values beyond the int range, and the flag tells these from a
    // typed 0. Negative numbers pass.
    const int order = typed.trimmed().toInt(&number);
    if (!number)
        return Outcome::refused(QStringLiteral("不是合法的数字，请输入数字。"), Outcome::Box::Info);
    try {
        m_db.execute(QStringLiteral("UPDATE REPORTS SET ORDERNO = :o WHERE REPORTNAME = :n"), {{"o", order}, {"n", name.trimmed()}});
        return Outcome::done();
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("修改失败：") + e.message());
    }
}

Outcome ReportStore::setVisible(const QString &name, bool visible)
{
    try {
        m_db.execute(QStringLiteral("UPDATE REPORTS SET ISVISIBLE = :v WHERE REPORTNAME = :n"), {{"v", visible}, {"n", name.trimmed()}});
        return Outcome::done();
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("修改失败：") + e.message());
    }
}

QString ReportStore::importRefusal(const QString &name, const QString &file)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("请输入报表格式名称。");
    if (file.trimmed().isEmpty())
        return QStringLiteral("请选择格式文件。");
    // The query does not filter by type, which keeps a name unique over all kinds. It runs only
    // once both fields are filled in.
    if (!m_db.query(QStringLiteral("SELECT REPORTNAME FROM REPORTS WHERE REPORTNAME = :n"), {{"n", name.trimmed()}}).isEmpty())
        return QStringLiteral("已存在该格式名称，请重新输入另外一个名称。");
    if (!QFileInfo::exists(file.trimmed()))
        return QStringLiteral("选择的格式文件已不存在，请重新选择。");
    return QString();
}

Outcome ReportStore::importFile(int kind, const QString &name, const QString &file)
{
    const QString refusal = importRefusal(name, file);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal, Outcome::Box::Info);
    QFile f(file.trimmed());
    // The file existed a moment ago but may be locked or unreadable; the system's reason goes into
    // the message.
    if (!f.open(QIODevice::ReadOnly))
        return Outcome::failed(QStringLiteral("导入失败：") + f.errorString());
    try {
        // A new template starts visible with order number 1, and the file's bytes are stored
        // exactly as read.
        m_db.execute(QStringLiteral("insert into reports(orderno, isvisible, type, reportname, reportobj)"
                                    "VALUES(:iorderno, :bisvisible, :itype, :sreportname, :oreportobj)"),
                     {{"iorderno", 1}, {"bisvisible", true}, {"itype", kind}, {"sreportname", name.trimmed()}, {"oreportobj", f.readAll()}});
        return Outcome::done(QStringLiteral("导入成功，如需更改显示顺序，可点击更改序号进行排序"));
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("导入失败：") + e.message());
    }
}

Outcome ReportStore::exportTo(const QString &name, QString path)
{
    // The test ignores case: "LIST.FR3" stays as it is, "list.txt" becomes "list.txt.fr3".
    if (QFileInfo(path).suffix().toLower() != QLatin1String("fr3"))
        path += QStringLiteral(".fr3");
    try {
        // Loading comes before opening, because WriteOnly truncates: a database error leaves an
        // existing file at that path untouched.
        const QByteArray bytes = load(name);
        QFile f(path);
        // A short write, such as on a full disk, counts as a failure too.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return Outcome::failed(QStringLiteral("导出失败：") + f.errorString());
        return Outcome::done(QStringLiteral("已成功导出到：") + path);
    } catch (const DbError &e) {
        return Outcome::failed(QStringLiteral("导出失败：") + e.message());
    }
}
