#pragma once

#include "printing/billtype.h"
#include "session/outcome.h"

#include "database/dataset.h"

#include <QByteArray>
#include <QString>

class Connection;


// The print templates of the account set (table REPORTS): listing per kind, and the
// maintenance of the template dialog. Template names are unique over all kinds. Every
// operation reports a message for the user (empty: say nothing).
class ReportStore
{
public:
    explicit ReportStore(Connection &db) : m_db(db) {}

    // ORDERNO, REPORTNAME, ISVISIBLE, TYPE of one kind, by order; hidden ones only on request.
    DataSet list(int kind, bool showHidden);
    QByteArray load(const QString &name);

    Outcome remove(const QString &name, int kind);
    Outcome rename(const QString &name, const QString &newName);
    Outcome setOrder(const QString &name, const QString &typed);
    Outcome setVisible(const QString &name, bool visible);
    // The checks of the import dialog, in order; an empty text when the import may go ahead.
    QString importRefusal(const QString &name, const QString &file);
    Outcome importFile(int kind, const QString &name, const QString &file);
    // Stores a template edited in the designer; throws DbError.
    void storeTemplate(const QString &name, const QByteArray &xml);
    // Writes the template to a file (".fr3" is appended when missing); returns the path used.
    Outcome exportTo(const QString &name, QString path);

private:
    Connection &m_db;
};
