#pragma once

#include "bills/billlist.h"

#include <functional>

class TfrmSXCHBill;

// "销售送货单管理": the sales deliveries, with their settlement filter and "复制新增".
class TfrmSXCH : public TfrmBaseDataLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSXCH)

public:
    explicit TfrmSXCH(Tdm &dm, QWidget *parent = nullptr);

    // How the entry window is shown (modal); replaceable for tests.
    std::function<void(TfrmSXCHBill &)> showEntry;

protected:
    void openEntry(Open how, const QString &code) override;
    QList<QPair<QString, QString>> FillComboBoxField() const override;
    QString chooseFirstText() const override { return QStringLiteral("请选择一张销售送货单后点查看。"); }
    QList<QPair<QString, QString>> mainColumns() const override;
    QList<QPair<QString, QString>> detailColumns() const override;
};
