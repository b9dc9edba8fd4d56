/*
 * Declares a dialog whose save() closes it only on success; the edit accessors give callers the
 * password boxes, while the read-only user box stays private.
 */
#pragma once

#include "admin/operatorsecurity.h"

#include <QDialog>

class QLineEdit;
class Tdm;

// "修改当前用户密码": the logged-in operator changes the own password.
class TfrmModPas : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmModPas(Tdm &dm, QWidget *parent = nullptr);
    QLineEdit *oldEdit() const { return m_old; }
    QLineEdit *newEdit() const { return m_new; }
    QLineEdit *repeatEdit() const { return m_repeat; }

public slots:
    void save();

private:
    Tdm &m_dm;
    QLineEdit *m_user, *m_old, *m_new, *m_repeat;
};
