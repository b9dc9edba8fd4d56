/*
 * Builds a report's filter rows from descriptions and reads them back as a list of texts. Each
 * description gives a tick box and an input at the same index in m_boxes and m_inputs, and
 * values(), setValue() and the picker buttons depend on that shared index. Inputs come in three
 * forms, a combo box, a line edit, or a holder with a read-only field and a "..." button, and the
 * readers tell them apart by casting. The optional audit buttons are likewise read by position.
 */
#include "reports/filterpanel.h"

#include "masterdata/warehouses.h"

#include "masterdata/classselect.h"
#include "masterdata/groupdialog.h"
#include "masterdata/pickerdialogs.h"
#include "session/dbservices.h"
#include "session/tdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// Runs the modal picker that suits the filter and returns its text, or an empty string when
// nothing was picked. Typed, Like, Warehouse and AuditState fall to the default; their inputs have
// no "..." button, so the panel does not ask for them.
QString pickDefault(Tdm &dm, const ReportFilter &f, QWidget *parent)
{
    switch (f.input) {
    case FilterInput::Partner: {
        const DataSet d = TfrmSelectCustom::pick(dm, parent);
        return d.isEmpty() ? QString() : d.text(0, QStringLiteral("CUSNAME")).trimmed();
    }
    case FilterInput::Employee: {
        const DataSet d = TfrmSelectEmp::pick(dm, parent);
        return d.isEmpty() ? QString() : d.text(0, QStringLiteral("EMPNAME")).trimmed();
    }
    case FilterInput::Dictionary: {
        TfrmGroup picker(dm, parent);
        picker.ShowME(f.dictionary);
        return picker.FClassName;
    }
    case FilterInput::Goods: {
        const DataSet d = TfrmSelectSp::pick(dm, QString(), QString(), parent);
        // The description names the column to take, so the same goods picker can serve filters on
        // different goods columns.
        return d.isEmpty() ? QString() : d.text(0, QString::fromLatin1(f.goodsColumn)).trimmed();
    }
    case FilterInput::GoodsClass:
    case FilterInput::Department: {
        TfrmClassSelect picker(dm.connection(), parent);
        // One class picker serves both trees; the table name decides whether goods classes or
        // departments are offered.
        picker.ShowMe(f.input == FilterInput::GoodsClass ? QStringLiteral("ZLSPCLASS") : QStringLiteral("ZLEMPLOYEECLASS"));
        return picker.GetClass();
    }
    default:
        return QString();
    }
}

} // namespace

ReportFilterPanel::ReportFilterPanel(Tdm &dm, const QList<ReportFilter> &filters, const QString &captionTable, const QString &captionFlag,
                                     AuditPanel audit, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_filters(filters)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    DbServices services(dm);
    // The buttons call this member at the moment of the click, so a function assigned after
    // construction is used.
    pick = [this](const ReportFilter &f) { return pickDefault(m_dm, f, this); };
    for (int i = 0; i < filters.size(); ++i) {
        const ReportFilter &f = filters.at(i);
        QString caption = QString::fromUtf8(f.caption);
        if (f.captionColumn) {
            // A null and an empty table name both fall back to the panel's own caption table.
            const QString table = f.captionTable && *f.captionTable ? QString::fromLatin1(f.captionTable) : captionTable;
            // Goods captions are looked up without the flag even when the panel has one; the flag
            // narrows only captions from other tables.
            const bool goods = table == QLatin1String("ZLSPINFO");
            caption = services.GetFieldInfoOnlyOne(caption, CaptionFilter{table, QString::fromLatin1(f.captionColumn),
                                                                          goods || captionFlag.isEmpty() ? std::nullopt : std::optional(captionFlag)});
        }
        auto *box = new QCheckBox(caption, this);
        QWidget *input = nullptr;
        if (f.input == FilterInput::Warehouse || f.input == FilterInput::AuditState) {
            auto *list = new QComboBox(this);
            if (f.input == FilterInput::AuditState) {
                list->addItems({QStringLiteral("未审核"), QStringLiteral("已审核")});
            } else {
                list->addItems(Warehouses::names(dm.connection(), false));
            }
            // Nothing is preselected, so ticking the box without choosing an entry still gives an
            // empty value.
            list->setCurrentIndex(-1);
            input = list;
        } else if (f.input == FilterInput::Typed || f.input == FilterInput::Like) {
            input = new QLineEdit(this);
        } else {
            auto *holder = new QWidget(this);
            auto *row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(2);
            auto *e = new QLineEdit(holder);
            // Read-only, so the user can fill the field only through the picker and not with free
            // text.
            e->setReadOnly(true);
            auto *b = new QPushButton(QStringLiteral("..."), holder);
            b->setFixedWidth(26);
            row->addWidget(e, 1);
            row->addWidget(b);
            // The index is captured, not the reference f: f points into the constructor's
            // argument, while m_filters is the panel's own copy and lives as long as the button.
            connect(b, &QPushButton::clicked, this, [this, i, e] {
                const QString chosen = pick(m_filters.at(i));
                // A cancelled picker keeps the text chosen earlier.
                if (!chosen.isEmpty())
                    e->setText(chosen);
            });
            input = holder;
        }
        // The box starts unticked, so the input starts disabled to match. For a picker the holder
        // is switched, which takes its field and button along.
        input->setEnabled(false);
        connect(box, &QCheckBox::toggled, input, &QWidget::setEnabled);
        grid->addWidget(box, i, 0);
        grid->addWidget(input, i, 1);
        m_boxes << box;
        m_inputs << input;
    }
    QVBoxLayout *choices = nullptr;
    if (audit != AuditPanel::None) {
        auto *group = new QGroupBox(QStringLiteral("状态选项"), this);
        group->setObjectName(QStringLiteral("gbState"));
        choices = new QVBoxLayout(group);
        layout->addWidget(group);
    }
    // The order is fixed, because audit() reads index 0 as audited and 1 as unaudited and treats
    // the rest as all.
    for (const QString &text : {QStringLiteral("统计已审核单据"), QStringLiteral("统计未审核单据"), QStringLiteral("统计全部单据")}) {
        if (audit == AuditPanel::None)
            break;
        auto *r = new QRadioButton(text, this);
        choices->addWidget(r);
        m_audit << r;
        // clicked comes only from the user, so the preselection below raises no signal, and
        // switching buttons raises one signal where toggled would give two.
        connect(r, &QRadioButton::clicked, this, &ReportFilterPanel::auditChosen);
    }
    if (audit == AuditPanel::StartAudited)
        m_audit.first()->setChecked(true);
}

// Unticked filters still take their place with an empty text, so positions match the descriptions:
// with only the second of three ticked the result is empty, text, empty. A ticked box with blank
// input looks the same as an unticked one.
QStringList ReportFilterPanel::values() const
{
    QStringList out;
    for (int i = 0; i < m_inputs.size(); ++i) {
        QString text;
        if (m_boxes[i]->isChecked()) {
            // The holder is a plain QWidget and fails both casts, so its field is found as its
            // child. A further kind of input would need its own branch here and in setValue().
            if (auto *list = qobject_cast<QComboBox *>(m_inputs[i]))
                text = list->currentText();
            else if (auto *edit = qobject_cast<QLineEdit *>(m_inputs[i]))
                text = edit->text();
            else
                text = m_inputs[i]->findChild<QLineEdit *>()->text();
        }
        out << text.trimmed();
    }
    return out;
}

AuditChoice ReportFilterPanel::audit() const
{
    if (m_audit.isEmpty())
        return AuditChoice::Audited;
    // The buttons exclude each other, so the order of these tests does not matter; with none set
    // both fail.
    if (m_audit[1]->isChecked())
        return AuditChoice::Unaudited;
    if (m_audit[0]->isChecked())
        return AuditChoice::Audited;
    return AuditChoice::All;   // "统计全部单据", or none chosen yet
}

void ReportFilterPanel::setValue(int filter, const QString &text)
{
    // Ticking comes first and enables the input through toggled. The index must be valid. A list
    // takes only a text it contains; another leaves its selection unchanged.
    m_boxes[filter]->setChecked(true);
    if (auto *list = qobject_cast<QComboBox *>(m_inputs[filter]))
        list->setCurrentText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(m_inputs[filter]))
        edit->setText(text);
    else
        m_inputs[filter]->findChild<QLineEdit *>()->setText(text);
}

int ReportFilterPanel::indexOf(const QString &caption) const
{
    // Compares the caption in the description, not the one on the box, which may have come from
    // the caption table.
    for (int i = 0; i < m_filters.size(); ++i)
        if (QString::fromUtf8(m_filters[i].caption) == caption)
            return i;
    return -1;
}
