#pragma once

#include "masterdata/baseinput.h"

#include <QDialog>

class DataGrid;
class Tdm;

// "输入名称": adds or renames one dictionary entry.
class TfrmEditType : public TfrmBaseBaseInfoInput
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmEditType)

public:
    TfrmEditType(Tdm &dm, int type, QWidget *parent = nullptr);

    int FType;
    int editedId = 0;   // the entry being renamed
    QLineEdit *nameBox() const { return m_name; }

protected:
    bool CheckData() override;
    bool AddData() override;
    bool EditData() override;
    void LoadData(const QString &name) override;

private:
    Tdm &m_dm;
    QLineEdit *m_name;
};

// The dictionary dialog of one kind: maintains its entries and doubles as a picker
// (FClassName is the chosen name, empty when none was chosen).
class TfrmGroup : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmGroup)

public:
    TfrmGroup(Tdm &dm, QWidget *parent = nullptr);

    int ShowME(int tableType);
    void load(int tableType);
    QString FClassName;
    int FTableType = 0;

    DataGrid *grid() const { return m_grid; }
    void choose();
    void addEntry();
    void editEntry();
    void deleteEntry();

    // Runs an entry dialog (modal); replaceable for tests.
    std::function<void(TfrmEditType &dialog, bool add)> runEditor;

private:
    void reload();
    int currentRow() const;

    Tdm &m_dm;
    DataGrid *m_grid;
};
