#pragma once

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class Tdm;

// "系统设置": the company row, the decimal places and the workstation's switches, on three tabs
// that are loaded whenever shown and saved one at a time (the save button stores the tab that
// is shown, then the dialog closes).
class TfrmSysSet : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSysSet)

public:
    enum Tab { CompanyTab, DecimalsTab, ParametersTab };

    explicit TfrmSysSet(Tdm &dm, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    // the company field of a column ("COMPANYNAME"), the decimal boxes, a switch by its key
    QLineEdit *companyEdit(const QString &column) const { return m_company.value(column.toUpper()); }
    QComboBox *priceDigits() const { return m_price; }
    QComboBox *countDigits() const { return m_count; }
    QComboBox *moneyDigits() const { return m_money; }
    QCheckBox *switchBox(const QString &key) const { return m_switches.value(key.toLower()); }
    QComboBox *fontBox() const { return m_font; }
    QComboBox *inputMethodBox() const { return m_ime; }
    QLineEdit *backupFolderEdit() const { return m_dir; }
    QComboBox *homeTabBox() const { return m_home; }

    // "保存(&S)": the shown tab only.
    void save();
    // The backup folder chooser, replaceable for tests; empty = cancelled.
    std::function<QString(const QString &current)> chooseFolder;

private:
    QWidget *companyPage();
    QWidget *decimalsPage();
    QWidget *parametersPage();
    void load(int tab);

    Tdm &m_dm;
    QTabWidget *m_tabs;
    QHash<QString, QLineEdit *> m_company;
    QComboBox *m_price = nullptr;
    QComboBox *m_count = nullptr;
    QComboBox *m_money = nullptr;
    QHash<QString, QCheckBox *> m_switches;
    QComboBox *m_font = nullptr;
    QComboBox *m_ime = nullptr;
    QLineEdit *m_dir = nullptr;
    QComboBox *m_home = nullptr;
    int m_pageCount = 100;
};
