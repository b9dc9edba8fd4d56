#pragma once

#include "database/decimal.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DataSet;

// A value met while evaluating a template expression.
struct ReportValue
{
    enum Kind { Null, Number, Text, Date, DateTime, Bool };
    Kind kind = Null;
    Decimal number;
    QString text;
    QDateTime dateTime;   // Date uses only the date part
    bool boolean = false;

    static ReportValue fromNumber(Decimal d) { ReportValue v; v.kind = Number; v.number = d; return v; }
    static ReportValue fromText(const QString &s) { ReportValue v; v.kind = Text; v.text = s; return v; }
    static ReportValue fromBool(bool b) { ReportValue v; v.kind = Bool; v.boolean = b; return v; }
    static ReportValue fromVariant(const QVariant &cell);

    Decimal toNumber() const;   // text is parsed; anything else that is no number gives 0
    // Shown as text; numbers and dates through the display format when one is given.
    QString toDisplay(const QString &format = QString()) const;
    bool isTrue() const;
};

// What a template's expressions can reach: the two data sources, the variables (each itself an
// expression, as company texts are quoted literals) and the functions that need the database.
struct ReportData
{
    const DataSet *master = nullptr;   // "主表": only its current row is seen
    int masterRow = 0;
    const DataSet *detail = nullptr;   // "从表": all rows
    QHash<QString, QString> variables; // upper-cased name -> expression
    QStringList variableNames;         // as given, in the order given (for the designer's list)
    std::function<QString(qint64)> depotName;

    void setVariable(const QString &name, const QString &expression)
    {
        if (!variables.contains(name.toUpper()))
            variableNames << name;
        variables.insert(name.toUpper(), expression);
    }
    void clearVariables() { variables.clear(); variableNames.clear(); }
    // The expression of a text constant (quotes doubled), for variables that carry text.
    static QString quoted(const QString &text);
};

// Evaluates expressions of the template language:
//   field references 主表.CUSNAME, 从表."SPNAME"; variables (SumRow, CompanyName ...); the
//   built-ins Page, TotalPages, Line (the detail row's number), Date, Time; numbers, 'text',
//   + - * /, comparisons, and the functions SUM(x) and COUNT() over the detail rows,
//   SmallToBig(x), GetDepotName(id), FormatFloat(fmt, x), FormatDateTime(fmt, d), IIF(c, a, b),
//   Trim(s).
// Names are case-insensitive. A text such as "合计：[SUM(从表.SPMONEY)]" has its bracketed
// parts replaced by their values (expandText).
class ReportEvaluator
{
public:
    explicit ReportEvaluator(const ReportData &data);
    ~ReportEvaluator();

    void setDetailRow(int row) { m_detailRow = row; }   // -1: a blank padding row
    void setLine(int line) { m_line = line; }
    void setPage(int page, int totalPages) { m_page = page; m_totalPages = totalPages; }

    ReportValue evaluate(const QString &expression, QString *error = nullptr);
    QString expandText(const QString &text, const QString &format = QString(), QString *error = nullptr);

    struct Node;

private:
    ReportValue eval(const Node &node, int depth);
    ReportValue field(const QString &source, const QString &name);
    const Node *parsed(const QString &expression, QString *error);

    const ReportData &m_data;
    int m_detailRow = 0;
    int m_line = 0;
    int m_page = 1;
    int m_totalPages = 1;
    QString m_lastError;
    QHash<QString, std::shared_ptr<Node>> m_cache;
};
