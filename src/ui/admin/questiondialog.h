/*
 * Declares a dialog that changes the question and answer through confirm(), which accepts it only
 * on success. Tdm is held by reference and has to outlive the dialog; the accessors expose the
 * input boxes.
 */
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class Tdm;

// "修改当前操作员的密码提示问题": a new recovery question and answer for the own account.
class TfrmModWenTi : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmModWenTi(Tdm &dm, QWidget *parent = nullptr);
    QLineEdit *passwordEdit() const { return m_password; }
    QComboBox *oldQuestionBox() const { return m_oldQuestion; }
    QComboBox *newQuestionBox() const { return m_newQuestion; }
    QLineEdit *oldAnswerEdit() const { return m_oldAnswer; }
    QLineEdit *newAnswerEdit() const { return m_newAnswer; }

public slots:
    void confirm();

private:
    Tdm &m_dm;
    QLineEdit *m_user, *m_password, *m_oldAnswer, *m_newAnswer;
    QComboBox *m_oldQuestion, *m_newQuestion;
};
