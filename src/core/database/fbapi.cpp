/*
 * Gives the data layer one shared entry to the Firebird client library and turns its status
 * vectors into DbError exceptions. The master and utility interfaces are fetched once, on first
 * use. A Status is passed to a library call, and check() afterwards throws if that call left an
 * error.
 */
#include "database/fbapi.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Fb {

Firebird::IMaster *master()
{
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status)
{
}

Status::~Status()
{
    m_status->dispose();
}

bool Status::failed() const
{
    return (const_cast<Firebird::CheckStatusWrapper &>(m_wrapper).getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

DbError Status::error()
{
    char buffer[4096];
    unsigned length = util()->formatStatus(buffer, sizeof buffer - 1, &m_wrapper);
    QString message = QString::fromUtf8(buffer, int(length)).trimmed();

    QList<long> codes;
    const intptr_t *v = m_wrapper.getErrors();
    // The vector holds pairs of kind and value, except that a counted string takes three entries:
    // kind, length and pointer.
    for (int i = 0; v && v[i] != isc_arg_end && i < 64;) {
        intptr_t kind = v[i];
        if (kind == isc_arg_gds) {
            codes.append(long(v[i + 1]));
            i += 2;
        } else if (kind == isc_arg_cstring) {
            i += 3;
        } else {
            i += 2;
        }
    }
    ISC_STATUS_ARRAY legacy{};
    int n = 0;
    for (int i = 0; v && v[i] != isc_arg_end && n < ISC_STATUS_LENGTH - 1; ++i)
        legacy[n++] = v[i];
    int sqlCode = int(isc_sqlcode(legacy));
    return DbError(message, codes, sqlCode);
}

void Status::check()
{
    if (failed()) {
        // The error is copied out before init() wipes the vector it is read from.
        DbError e = error();
        m_wrapper.init();
        throw e;
    }
}

} // namespace Fb
