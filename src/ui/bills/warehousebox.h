#pragma once

#include <QComboBox>

class Tdm;

// The warehouse list of a bill window: "==新增仓库==" first (choosing it opens the warehouse
// dialog in add mode), then the warehouses in use, read again whenever the list drops down.
// Typing is ignored. A warehouse no longer in use that a stored bill names is still shown.
class WarehouseBox : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY(WarehouseBox)

public:
    WarehouseBox(Tdm &dm, QWidget *parent);

    static QString newWarehouseItem();
    // Reads the list again, keeping the current warehouse.
    void refill();
    // The chosen warehouse, or empty (also while "==新增仓库==" shows).
    QString chosen() const;
    // Shows this warehouse, listed or not.
    void choose(const QString &name);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Tdm &m_dm;
};
