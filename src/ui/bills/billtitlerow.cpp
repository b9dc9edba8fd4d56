/*
 * Builds the widgets of a bill's title row and switches between its two audit stamps. The
 * constructor creates the widgets as children of the owner window, lines them up in one horizontal
 * layout and hands the three field labels to the shared BillHeader under their column names. The
 * layout itself gets no parent, so the window has to insert layout() into its own. The state of
 * the bill is not known here; the window passes it to setAudited().
 */
#include "bills/billtitlerow.h"

#include "bills/billheader.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

BillTitleRow::BillTitleRow(QWidget *owner, const QString &title, BillHeader &captions)
    : m_layout(new QHBoxLayout), m_title(new QLabel(title, owner)), m_audited(new QLabel(QStringLiteral("已审核"), owner)),
      m_unaudited(new QLabel(QStringLiteral("未审核"), owner)), m_code(new QLineEdit(owner)),
      m_date(new QDateEdit(QDate::currentDate(), owner)), m_ownCode(new QLineEdit(owner))
{
    m_title->setObjectName(QStringLiteral("lbTitle"));
    QFont big = m_title->font();
    // Relative to the owner's font, so the title keeps its distance from the other text: a 9 point
    // font gives 17.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    m_title->setFont(big);
    for (QLabel *stamp : {m_audited, m_unaudited}) {
        QFont f = stamp->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 3);
        stamp->setFont(f);
    }
    m_audited->setObjectName(QStringLiteral("imgYes"));
    m_unaudited->setObjectName(QStringLiteral("imgNo"));
    m_audited->setStyleSheet(QStringLiteral("color: #c00000; border: 2px solid #c00000; border-radius: 6px; padding: 2px 6px;"));
    m_unaudited->setStyleSheet(QStringLiteral("color: #808080; border: 2px solid #808080; border-radius: 6px; padding: 2px 6px;"));
    m_code->setObjectName(QStringLiteral("edtCode"));
    m_code->setReadOnly(true);
    m_code->setFocusPolicy(Qt::ClickFocus);   // given by the program: no Tab stop
    m_code->setMinimumWidth(190);
    m_date->setObjectName(QStringLiteral("dDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_ownCode->setObjectName(QStringLiteral("edtMyCode"));
    m_layout->addWidget(m_title);
    m_layout->addWidget(m_audited);
    m_layout->addWidget(m_unaudited);
    m_layout->addStretch(1);
    // Makes a label and registers it with the header under its column. The text given here is the
    // starting caption.
    auto captioned = [&](const QString &text, const char *column) {
        auto *label = new QLabel(text, owner);
        captions.addCaptioned(QString::fromLatin1(column), label);
        return label;
    };
    m_layout->addWidget(captioned(QStringLiteral("单据编号"), "BILLCODE"));
    m_layout->addWidget(m_code);
    m_layout->addWidget(captioned(QStringLiteral("业务日期"), "DDATE"));
    m_layout->addWidget(m_date);
    m_layout->addWidget(captioned(QStringLiteral("自定义单号"), "MYBILLCODE"));
    m_layout->addWidget(m_ownCode);
}

void BillTitleRow::setAudited(bool audited)
{
    // The two stamps get opposite values, so one call settles both. The constructor hides neither,
    // so a call is needed before the row shows a definite state.
    m_audited->setVisible(audited);
    m_unaudited->setVisible(!audited);
}
