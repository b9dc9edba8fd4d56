#pragma once

#include "database/dataset.h"

#include <QDialog>

class DataGrid;
class QDateEdit;
class Tdm;

// "单据选择": bills of another kind in a period; the lines ticked below are taken into the
// caller's grid.
class TfrmSelectDBill : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSelectDBill)

public:
    TfrmSelectDBill(Tdm &dm, const QString &billType, QWidget *parent = nullptr);

    // The lines ticked (in the order of the ticks), or none when the user did not confirm.
    static DataSet pick(Tdm &dm, const QString &billType, QWidget *parent = nullptr);

    QString FstrBillType;
    bool FIsSelect = false;

    void loadBills();
    void loadLines();
    void checkAll(bool on);
    void confirm();
    DataSet chosen() const;
    DataGrid *billGrid() const { return m_bills; }
    DataGrid *lineGrid() const { return m_lines; }
    QDateEdit *fromBox() const { return m_from; }
    QDateEdit *toBox() const { return m_to; }

private:
    Tdm &m_dm;
    DataGrid *m_bills;
    DataGrid *m_lines;
    QDateEdit *m_from;
    QDateEdit *m_to;
};

// "近期价格比较": the prices of one goods item with one partner on bills of one kind.
class TfrmQueryPrice : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmQueryPrice)

public:
    TfrmQueryPrice(Tdm &dm, const QString &billType, const QString &goodsCode, const QString &partnerCode, QWidget *parent = nullptr);

    // The chosen price as text, or empty.
    static QString pick(Tdm &dm, const QString &billType, const QString &goodsCode, const QString &partnerCode,
                        QWidget *parent = nullptr);

    QString FstrPrice;
    void query();
    void choose();
    DataGrid *grid() const { return m_grid; }
    QDateEdit *fromBox() const { return m_from; }
    QDateEdit *toBox() const { return m_to; }

private:
    Tdm &m_dm;
    QString m_kind;
    QString m_goods;
    QString m_partner;
    DataGrid *m_grid;
    QDateEdit *m_from;
    QDateEdit *m_to;
};
