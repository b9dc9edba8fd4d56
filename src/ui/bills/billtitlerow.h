#pragma once

#include <QString>

class BillHeader;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The title row of a bill window: the kind's title in large type, the stamps "已审核" and
// "未审核", the number (read-only), the date and the own number. Its captions are renamed with
// the header's (by BILLCODE, DDATE and MYBILLCODE).
class BillTitleRow
{
public:
    BillTitleRow(QWidget *owner, const QString &title, BillHeader &captions);

    QHBoxLayout *layout() const { return m_layout; }
    QLineEdit *code() const { return m_code; }
    QDateEdit *date() const { return m_date; }
    QLineEdit *ownCode() const { return m_ownCode; }
    QLabel *auditedStamp() const { return m_audited; }
    QLabel *unauditedStamp() const { return m_unaudited; }
    // Shows one stamp or the other.
    void setAudited(bool audited);

private:
    QHBoxLayout *m_layout;
    QLabel *m_title;
    QLabel *m_audited;
    QLabel *m_unaudited;
    QLineEdit *m_code;
    QDateEdit *m_date;
    QLineEdit *m_ownCode;
};
