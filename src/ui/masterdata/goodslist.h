#pragma once

#include "masterdata/basemanager.h"

#include <QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "商品资料": one goods item.
class TfrmEditSp : public TfrmBaseBaseInfoInput
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmEditSp)

public:
    explicit TfrmEditSp(Tdm &dm, QWidget *parent = nullptr);

    // The boxes by column of ZLSPINFO: SPNAME, SPKG, SPDW, SPPINPAI, SPCOLOR, SPSN, SPNOTE,
    // SPINPRICE, SPOUTPRICE, SPHI, SPLOW.
    QLineEdit *box(const QString &column) const { return m_boxes.value(column); }
    QComboBox *stateBox() const { return m_inUse; }
    QLineEdit *classBox() const { return m_class; }
    QLineEdit *pinyinBox() const { return m_pinyin; }
    QPushButton *recodeButton() const { return m_recode; }

    // How a dictionary entry (by dictionary type) is chosen (empty: cancelled); replaceable
    // for tests.
    std::function<QString(int type)> chooseEntry;

protected:
    bool CheckData() override;
    bool AddData() override;
    bool EditData() override;
    void LoadData(const QString &code) override;

private:
    struct GoodsRecord record(const QString &code) const;
    int priceDecimals() const;
    int countDecimals() const;

    QHash<QString, QLineEdit *> m_boxes;
    QComboBox *m_inUse;
    QLineEdit *m_class;
    QLineEdit *m_pinyin;
    QPushButton *m_recode;
};

// "商品资料管理": goods by class, with the batch operations of the loaded page.
class TfrmZlSp : public TfrmBaseBaseInfoLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmZlSp)

public:
    explicit TfrmZlSp(Tdm &dm, QWidget *parent = nullptr);

    ListDefinition definition() const override;
    void FillQueryFields(QList<TFieldObj> &fields) override;

    QCheckBox *hideDisabledBox() const { return m_hideDisabled; }
    void DelRecord() override;
    void generatePinyin();
    // "批量操作" over the rows of the page: the state, a limit (asked), the class (chosen).
    void setStateOfPage(bool inUse);
    void setLimitOfPage(bool upper);
    void setClassOfPage();

    // How a number and a class are asked (empty: cancelled); replaceable for tests.
    std::function<QString(const QString &prompt, bool *ok)> askNumber;
    std::function<QString()> chooseClass;

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createEditDialog() override;
    DeleteGuard deleteGuard() const override;

private:
    // Runs one batch over the page's codes, or the ticked ones, and tells the user.
    void runOnPage(const QString &column, const QVariant &value, const QString &done);
    bool pageIsEmpty();

    QCheckBox *m_hideDisabled;
};
