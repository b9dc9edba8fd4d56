/*
 * Declares the partner list and the dialog in which one partner is edited. The list creates the
 * dialog through createEditDialog(), and the base classes call the protected overrides of both.
 * The public accessors hand out the dialog's own controls, so a change made through them is saved
 * like typed input.
 */
#pragma once

#include "masterdata/basemanager.h"

#include <QHash>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// "往来单位资料": one customer or supplier, in a partner class.
class TfrmEditCustom : public TfrmBaseBaseInfoInput
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmEditCustom)

public:
    explicit TfrmEditCustom(Tdm &dm, QWidget *parent = nullptr);

    // The text box of a column of ZLCUSTOM (CUSNAME, CUSMAN, ...).
    QLineEdit *textBox(const QString &column) const { return m_texts.value(column); }
    QComboBox *stateBox() const { return m_inUse; }
    QLineEdit *classBox() const { return m_class; }
    QLineEdit *pinyinBox() const { return m_pinyin; }
    QPushButton *recodeButton() const { return m_recode; }


protected:
    bool CheckData() override;
    bool AddData() override;
    bool EditData() override;
    void LoadData(const QString &code) override;

private:
    // Writing `struct` here also declares the type, so this header need not include the partner
    // service.
    struct PartnerRecord record(const QString &code) const;

    // Keyed by upper-case column name. The boxes are Qt children of the dialog, which deletes
    // them; the hash only points to them.
    QHash<QString, QLineEdit *> m_texts;
    QComboBox *m_inUse;
    QLineEdit *m_class;
    QLineEdit *m_pinyin;
    QPushButton *m_recode;
};

// "客户供应商资料管理": partners by class.
class TfrmZlCustom : public TfrmBaseBaseInfoLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmZlCustom)

public:
    explicit TfrmZlCustom(Tdm &dm, QWidget *parent = nullptr);

    ListDefinition definition() const override;
    void FillQueryFields(QList<TFieldObj> &fields) override;
    void generatePinyin();

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createEditDialog() override;
    DeleteGuard deleteGuard() const override;
};
