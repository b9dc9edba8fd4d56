/*
 * Fills a tree with groups of entries, where an entry shows a caption and carries the bracketed
 * expression to insert as Qt::UserRole data. The setters store their lists and call fill(), which
 * rebuilds the whole tree from what is stored, so they can be called in either order. The
 * constructor fills the tree once too, which already shows the fixed page, date and function
 * entries.
 */
#include "printing/designerfieldtree.h"

DesignerFieldTree::DesignerFieldTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderLabel(QStringLiteral("数据字段（双击插入）"));
    fill();
}

void DesignerFieldTree::setDataFields(const QStringList &master, const QStringList &detail, const QStringList &variables)
{
    m_master = master;
    m_detail = detail;
    m_variables = variables;
    fill();
}

void DesignerFieldTree::setCaptions(const QHash<QString, QString> &captions)
{
    m_captions = captions;
    fill();
}

void DesignerFieldTree::fill()
{
    clear();
    auto group = [this](const QString &caption) {
        auto *item = new QTreeWidgetItem(this, {caption});
        item->setExpanded(true);
        return item;
    };
    auto add = [](QTreeWidgetItem *parent, const QString &caption, const QString &expression) {
        auto *item = new QTreeWidgetItem(parent, {caption});
        // Group rows are created without this data, which is how a reader of the tree tells a
        // heading from an entry that can be inserted.
        item->setData(0, Qt::UserRole, expression);
        item->setToolTip(0, expression);
    };
    const auto captioned = [this](const QString &field) {
        // The lookup uses the upper-cased field name, so the keys of m_captions have to be upper
        // case: billcode finds the caption stored under BILLCODE. A field without a caption shows
        // its bare name.
        const QString caption = m_captions.value(field.toUpper());
        return caption.isEmpty() ? field : QStringLiteral("%1  %2").arg(caption, field);
    };
    QTreeWidgetItem *master = group(QStringLiteral("主表"));
    for (const QString &f : m_master)
        add(master, captioned(f), QStringLiteral("[主表.%1]").arg(f));
    QTreeWidgetItem *detail = group(QStringLiteral("从表"));
    for (const QString &f : m_detail)
        add(detail, captioned(f), QStringLiteral("[从表.%1]").arg(f));
    // the print dialog's own variables, then the company values (with their leading blank)
    QTreeWidgetItem *user = group(QStringLiteral(" 用户变量"));
    QTreeWidgetItem *company = group(QStringLiteral(" 公司信息"));
    // The prefix test ignores case, and the expression keeps the name exactly as it was passed in.
    for (const QString &v : m_variables)
        add(v.startsWith(QLatin1String("company"), Qt::CaseInsensitive) ? company : user, v, QStringLiteral("[%1]").arg(v));
    QTreeWidgetItem *system = group(QStringLiteral("系统"));
    add(system, QStringLiteral("页码"), QStringLiteral("[Page]"));
    add(system, QStringLiteral("总页数"), QStringLiteral("[TotalPages]"));
    add(system, QStringLiteral("第 n 页 共 m 页"), QStringLiteral("第 [Page] 页 共 [TotalPages] 页"));
    add(system, QStringLiteral("行号"), QStringLiteral("[Line]"));
    add(system, QStringLiteral("今天日期"), QStringLiteral("[Date]"));
    QTreeWidgetItem *functions = group(QStringLiteral("函数"));
    add(functions, QStringLiteral("合计 SUM"), QStringLiteral("[SUM(从表.SPMONEY)]"));
    add(functions, QStringLiteral("大写金额 SmallToBig"), QStringLiteral("[SmallToBig(SUM(从表.SPMONEY))]"));
    add(functions, QStringLiteral("部门名称 GetDepotName"), QStringLiteral("[GetDepotName(主表.DEPTID)]"));
    add(functions, QStringLiteral("条件 IIF"), QStringLiteral("[IIF(主表.ISSH, '已审核', '未审核')]"));
}
