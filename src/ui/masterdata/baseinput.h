#pragma once

#include "masterdata/references.h"

#include <QDialog>

#include <functional>

#include "session/dbservices.h"

#include "session/globals.h"
class Tdm;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

enum class TOpType { otAdd, otEdit, otView };

// The edit dialog frame: a code field and the buttons "新增(&A)", "保存(&S)", "关闭(&C)". A
// concrete dialog adds its fields to fieldsLayout().
class TfrmBaseInput : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseInput)

public:
    explicit TfrmBaseInput(QWidget *parent = nullptr);

    QLineEdit *edtCode() const { return m_code; }
    QLabel *codeLabel() const { return m_codeLabel; }
    QPushButton *btnAdd() const { return m_add; }
    QPushButton *btnSave() const { return m_save; }
    QPushButton *btnClose() const { return m_close; }

protected:
    QVBoxLayout *fieldsLayout() const { return m_fields; }
    QHBoxLayout *codeRow() const { return m_codeRow; }

private:
    QLabel *m_codeLabel;
    QLineEdit *m_code;
    QPushButton *m_add;
    QPushButton *m_save;
    QPushButton *m_close;
    QVBoxLayout *m_fields;
    QHBoxLayout *m_codeRow;
};

// Where a dialog's automatic codes come from: the table and column of the codes, their prefix,
// and the setting that switches them on (AutoSpCode, ...).
struct AutoCodeRule
{
    QString table;
    QString column;
    QString prefix;
    int GlobalState::*enabled = nullptr;
    // With these the dialog shows a check box beside the code ("工号自动编码") that switches
    // the setting (SysSet.ini key `settingKey`) at once.
    QString caption;
    QString settingKey;
};

// The master-data edit dialog: adds, edits or shows one record. A concrete dialog overrides
// CheckData (shows its own message and returns false to stop the save), AddData and EditData
// (store the record; return false or throw DbError on failure), and fills its fields for
// EditRecord/ViewRecord. The frame runs CheckData and AddData / EditData in one transaction:
// a refusal or a failure anywhere leaves nothing written.
class TfrmBaseBaseInfoInput : public TfrmBaseInput
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseBaseInfoInput)

public:
    explicit TfrmBaseBaseInfoInput(Tdm &dm, QWidget *parent = nullptr);

    TOpType FOpt = TOpType::otAdd;

    // The dialog's automatic codes, taken for "新增(&A)" when its setting is on.
    void setAutoCode(const AutoCodeRule &rule);
    QCheckBox *autoCodeBox() const { return m_autoBox; }
    // The code to store: a fresh automatic code (shown in the field) while the check box is
    // ticked, else the trimmed field.
    QString codeForSave();

    // Each prepares the dialog for its mode and shows it modally.
    virtual int AddRecord();
    virtual int EditRecord(const QString &code);
    virtual int ViewRecord(const QString &code);
    // The same without showing (the modal show is the only difference).
    void prepareAdd();
    void prepareEdit(const QString &code);
    void prepareView(const QString &code);

    // "保存(&S)" and "新增(&A)". A new record is typed from its first input: the code when it
    // is typed, else the first field (the name when codes are automatic).
    void save();
    void startNewRecord();
    // A new record's class before anything is typed ("12)五金类": the class chosen in the
    // list's tree); a class field already filled keeps its value.
    void presetClass(const QString &reference);

    // How a class of a class table is chosen ("12)五金类", empty when none); replaceable for
    // tests.
    std::function<QString(const QString &classTable)> chooseClass;

    // "修改编码" of a record whose code other tables hold: asks the new code, refuses one that
    // is taken, rewrites every place in one transaction, tells `doneText` and closes.
    void changeCode(const QList<Reference> &places, const Reference &own, const QString &doneText);
    // How a new code is asked (empty: cancelled); replaceable for tests.
    std::function<QString(bool *ok)> askNewCode;

protected:
    // A field that must be filled: its message (titled "系统警告") and where the user goes.
    struct Required
    {
        bool blank;
        QString message;
        QWidget *focus = nullptr;
        QComboBox *dropDown = nullptr;
    };
    // The first blank one is shown and false returned; true when none is blank.
    bool noneBlank(const QList<Required> &fields);
    // Runs a write of AddData/EditData; a failure is shown as "提示：" + the error, false.
    bool storeOrWarn(const std::function<void()> &write);

    // Pieces of the master dialogs. A read-only class field with its picker (PickerRow), as a row
    // for a form; a grey, read-only pinyin code box that follows the name; "修改编码" beside
    // the code, shown while editing.
    QHBoxLayout *classRow(QLineEdit *field, const QString &classTable);
    QLineEdit *pinyinFor(QLineEdit *name);
    QPushButton *addRecodeButton(const QList<Reference> &places, const Reference &own, const QString &doneText);

    virtual bool CheckData() { return true; }
    virtual bool AddData() { return true; }
    virtual bool EditData() { return true; }
    // Fills the fields from the stored record (edit and view).
    virtual void LoadData(const QString &code) { Q_UNUSED(code); }
    // After the save was committed, before the message: what must only follow a stored record
    // (a setting that names it).
    virtual void afterSaved(TOpType mode) { Q_UNUSED(mode); }

    Tdm &m_dm;
    GlobalState &m_state;
    DbServices m_services;

private:
    void autoCodeToggled(bool on);
    void fillAutoCode();
    void focusFirstInput();

    AutoCodeRule m_autoCode;
    QCheckBox *m_autoBox = nullptr;
    QPushButton *m_recode = nullptr;
    QLineEdit *m_classField = nullptr;   // the field of classRow
};
