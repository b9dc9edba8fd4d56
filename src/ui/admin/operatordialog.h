#pragma once

#include "admin/operators.h"

#include <QDialog>

#include <functional>

class DataSet;
class QComboBox;
class QLineEdit;
class Tdm;

// "新增操作员" / "修改操作员": the operator is chosen from the employees; in edit mode the
// password boxes start empty and an empty box keeps the stored password. A password character
// outside the allowed set is refused as it is typed.
class TfrmEditOper : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmEditOper)

public:
    // Add mode when `code` is empty, else edit mode for that operator.
    TfrmEditOper(Tdm &dm, const QString &code, QWidget *parent = nullptr);

    bool isAdd() const { return m_code.isEmpty(); }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *repeatEdit() const { return m_repeat; }
    QComboBox *stateBox() const { return m_state; }
    QLineEdit *noteEdit() const { return m_note; }
    QComboBox *questionBox() const { return m_question; }
    QLineEdit *answerEdit() const { return m_answer; }

    // What the employee picker chose (one ZLEMPLOYEE row); replaceable for tests.
    std::function<DataSet()> pickEmployee;
    void chooseEmployee();
    // "保存(&S)".
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tdm &m_dm;
    QString m_code;          // the operator edited (empty in add mode)
    QString m_chosenCode;    // the employee chosen in add mode
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_repeat;
    QComboBox *m_state;
    QLineEdit *m_note;
    QComboBox *m_question;
    QLineEdit *m_answer;
};
