/*
 * Declares the edit dialog for one employee and the manager window that lists employees. The
 * manager creates the dialog through createEditDialog, and the dialog overrides the base's steps
 * for loading, checking, adding and editing. What the user typed stays in the widgets until
 * record() gathers it into an EmployeeRecord.
 */
#pragma once

#include "masterdata/basemanager.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "员工资料": one employee, in a department, and perhaps the default handler of new bills.
class TfrmEditEmployee : public TfrmBaseBaseInfoInput
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmEditEmployee)

public:
    explicit TfrmEditEmployee(Tdm &dm, QWidget *parent = nullptr);

    // These accessors hand out the live widgets, so a change made through one is a change to the
    // open dialog.
    QLineEdit *nameBox() const { return m_name; }
    QComboBox *sexBox() const { return m_sex; }
    QComboBox *stateBox() const { return m_employed; }
    QLineEdit *departmentBox() const { return m_department; }
    QDateEdit *joinedBox() const { return m_joined; }
    QLineEdit *phoneBox() const { return m_phone; }
    QLineEdit *addressBox() const { return m_address; }
    QLineEdit *pinyinBox() const { return m_pinyin; }
    QPlainTextEdit *noteBox() const { return m_note; }
    QCheckBox *defaultBox() const { return m_default; }

protected:
    bool CheckData() override;
    bool AddData() override;
    bool EditData() override;
    void LoadData(const QString &code) override;
    void afterSaved(TOpType mode) override;

private:
    // Naming the struct here also declares it, so the header needs no include for it; code that
    // calls or defines record() needs the full type.
    struct EmployeeRecord record(const QString &code) const;

    QString m_loadedCode;   // the number of the row being edited
    QLineEdit *m_name;
    QComboBox *m_sex;
    QComboBox *m_employed;
    QLineEdit *m_department;
    QDateEdit *m_joined;
    QLineEdit *m_phone;
    QLineEdit *m_address;
    QLineEdit *m_pinyin;
    QPlainTextEdit *m_note;
    QCheckBox *m_default;
};

// "员工资料管理": employees by department.
class TfrmZlEmployee : public TfrmBaseBaseInfoLeftManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmZlEmployee)

public:
    explicit TfrmZlEmployee(Tdm &dm, QWidget *parent = nullptr);

    ListDefinition definition() const override;
    // The list is passed by reference and is filled in place.
    void FillQueryFields(QList<TFieldObj> &fields) override;
    // "生成拼音简码" for the rows of the page.
    void generatePinyin();

protected:
    // The unique_ptr passes ownership of the new dialog to the caller.
    std::unique_ptr<TfrmBaseBaseInfoInput> createEditDialog() override;
};
