#pragma once

#include <QDialog>

#include "session/dbservices.h"

struct GlobalState;
class Tdm;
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

private:
    QLabel *m_codeLabel;
    QLineEdit *m_code;
    QPushButton *m_add;
    QPushButton *m_save;
    QPushButton *m_close;
    QVBoxLayout *m_fields;
};

// The master-data edit dialog: adds, edits or shows one record. A concrete dialog overrides
// CheckData (shows its own message and returns false to stop the save), AddData and EditData
// (store the record; throw DbError on failure), and fills its fields for EditRecord/ViewRecord.
class TfrmBaseBaseInfoInput : public TfrmBaseInput
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseBaseInfoInput)

public:
    explicit TfrmBaseBaseInfoInput(Tdm &dm, QWidget *parent = nullptr);

    TOpType FOpt = TOpType::otAdd;

    // Each prepares the dialog for its mode and shows it modally.
    virtual int AddRecord();
    virtual int EditRecord(const QString &code);
    virtual int ViewRecord(const QString &code);
    // The same without showing (the modal show is the only difference).
    void prepareAdd();
    void prepareEdit(const QString &code);
    void prepareView(const QString &code);

    // "保存(&S)" and "新增(&A)".
    void save();
    void startNewRecord();

protected:
    virtual bool CheckData() { return true; }
    virtual bool AddData() { return true; }
    virtual bool EditData() { return true; }
    // Fills the fields from the stored record (edit and view).
    virtual void LoadData(const QString &code) { Q_UNUSED(code); }

    GlobalState &m_state;
    DbServices m_services;
};
