#pragma once

#include "common/managerpage.h"

#include <QList>

#include <functional>
#include <optional>

class DataGrid;
class DataSet;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class Query;
class Tdm;

// "修改每页行数" of every list: asks the page size; a whole number above 0 goes into SysSet.ini
// and becomes the running size (true); anything else is refused with its message (false).
bool changePageSizeSetting(Tdm &dm, const std::function<QString(const QString &current, bool *ok)> &ask);

// The paged list under the master-data lists, the bill lists and the reports: a toolbar of
// buttons, one grid over a shared statement fetched a page at a time (its page labels, the
// page-size question, next and previous), a context menu that acts through the toolbar's
// usable buttons (with its keys whenever the list has the focus), the column widths kept per
// window, and the rights of the page's module on its controls.
// A list shows the fetched rows in its grid its own way (showPage).
class TfrmPagedList : public TfrmBaseManager
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmPagedList)

public:
    // `query` is the data module's shared statement of this list; the frame pages it.
    TfrmPagedList(Tdm &dm, Query &query, const QString &menuName, const QString &caption, QWidget *parent = nullptr);
    ~TfrmPagedList() override;

    DataGrid *grid() const { return m_grid; }
    Query &query() const { return m_query; }
    QPushButton *button(const QString &name) const;
    QMenu *contextMenu() const { return m_contextMenu; }

    // Fetches page pageIndex() of the statement and shows it.
    virtual void fetchPage();
    void nextPage();
    void previousPage();
    void changePageSize();
    void restoreDefaultWidths();
    int pageIndex() const { return m_pageIndex; }
    QString pageText() const;
    QString pageSizeText() const;
    QString countText() const;

    // How the page size is asked; replaceable for tests.
    std::function<QString(const QString &current, bool *ok)> askPageSize;

protected:
    // The fetched page into the grid (captions, colours, sums); `first` on the first page ever
    // shown, when the saved column widths are applied after it.
    virtual void showPage(bool first) = 0;
    // A toolbar button (flat, named), added to `row`.
    QPushButton *addToolButton(QHBoxLayout *row, const char *name, const QString &text);
    // A context-menu item that clicks the named button while it is usable and shown.
    void addContextItem(const QString &text, const QKeySequence &keys, const QString &buttonName);
    // The paging bar: its three buttons and its three labels.
    QHBoxLayout *pageBar() const { return m_pageBar; }
    // Disables the controls the operator has no right to, once (the page's module is its menu
    // name unless setRightsKey named another; an empty key: no rights apply).
    void applyRights(const QList<QWidget *> &controls);
    void setRightsKey(const QString &key) { m_rightsKey = key; }
    void setPageIndex(int index) { m_pageIndex = index; }
    void updateLabels();

    Tdm &m_dm;
    Query &m_query;

private:
    DataGrid *m_grid;
    QMenu *m_contextMenu;
    QHBoxLayout *m_pageBar;
    QLabel *m_page;
    QLabel *m_pageSize;
    QLabel *m_count;
    int m_pageIndex = 0;
    bool m_rightsApplied = false;
    std::optional<QString> m_rightsKey;
};
