#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;
class Tdm;

// "系统初始化": the tables that can be emptied, ticked one by one or by the two quick choices,
// emptied together in one transaction after a question that names them and the offer of a
// backup.
class TfrmClearData : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmClearData)

public:
    static constexpr int CompactHeight = 198;
    static constexpr int FullHeight = 603;

    explicit TfrmClearData(Tdm &dm, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    void tick(const QString &table, bool on);
    QStringList ticked() const;
    QString stateOf(const QString &table) const;

    void tickAll(bool on);      // "全选" / "全不选" / "清空系统所有数据"
    void tickBusinessData();    // "清空业务数据，保留基础资料"
    void toggleAdvanced();      // "高级选项>>"
    void start();               // "开始清除(&Y)"

    // The backup offered before clearing; true when it was made. Replaceable for tests.
    std::function<bool()> backup;

private:
    QString tableAt(int row) const;   // the table name of a row of the list

    Tdm &m_dm;
    QTreeWidget *m_list;
    QPushButton *m_advanced;
    bool m_full = false;
};
