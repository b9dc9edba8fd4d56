#pragma once

#include "masterdata/basemanager.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "仓库设置": one warehouse. The name is the frame's code field; "修改名称" renames it
// everywhere; "设为默认仓库" makes it the warehouse new bills propose.
class TfrmEditCkInfo : public TfrmBaseBaseInfoInput
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmEditCkInfo)

public:
    explicit TfrmEditCkInfo(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *addressBox() const { return m_address; }
    QLineEdit *keeperBox() const { return m_keeper; }
    QLineEdit *phoneBox() const { return m_phone; }
    QLineEdit *noteBox() const { return m_note; }
    QComboBox *stateBox() const { return m_status; }
    QCheckBox *defaultBox() const { return m_default; }
    QPushButton *renameButton() const { return m_rename; }

    void renameClicked();

    // How the new name is asked and the keeper chosen (empty: cancelled); replaceable for tests.
    std::function<QString(bool *ok)> askNewName;
    std::function<QString()> pickKeeper;

protected:
    bool CheckData() override;
    bool AddData() override;
    bool EditData() override;
    void LoadData(const QString &name) override;
    void afterSaved(TOpType mode) override;

private:
    struct WarehouseRecord record() const;

    QLineEdit *m_address;
    QLineEdit *m_keeper;
    QPushButton *m_pickKeeper;
    QLineEdit *m_phone;
    QLineEdit *m_note;
    QComboBox *m_status;
    QCheckBox *m_default;
    QPushButton *m_rename;
};

// The warehouse list.
class TfrmZlCkInfo : public TfrmBaseBaseInfoNotLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmZlCkInfo)

public:
    explicit TfrmZlCkInfo(Tdm &dm, QWidget *parent = nullptr);

    ListDefinition definition() const override;

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createEditDialog() override;
    DeleteGuard deleteGuard() const override;
    void afterDelete(const QString &name) override;
};
