/*
 * Moves whole blobs between a QByteArray and the database, segment by segment, inside the caller's
 * transaction. A successful close() also frees the interface object, so release() is called only
 * on the failure paths.
 */
#include "database/fbblob.h"

using namespace Firebird;

namespace Fb {

QByteArray readBlob(IAttachment *attachment, ITransaction *transaction, const ISC_QUAD &id)
{
    Status st;
    ISC_QUAD blobId = id;
    IBlob *blob = attachment->openBlob(&st, transaction, &blobId, 0, nullptr);
    st.check();
    QByteArray bytes;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        int result = blob->getSegment(&st, sizeof chunk, chunk, &got);
        // RESULT_SEGMENT means the segment was longer than the chunk and its rest comes with the
        // next call. End of blob and errors both leave the loop; the status tells them apart.
        if (result == IStatus::RESULT_OK || result == IStatus::RESULT_SEGMENT) {
            bytes.append(chunk, int(got));
            continue;
        }
        break;
    }
    if (st.failed()) {
        DbError e = st.error();
        blob->release();
        throw e;
    }
    blob->close(&st);
    if (st.failed())
        blob->release();
    return bytes;
}

ISC_QUAD writeBlob(IAttachment *attachment, ITransaction *transaction, const QByteArray &bytes)
{
    Status st;
    ISC_QUAD id{};
    IBlob *blob = attachment->createBlob(&st, transaction, &id, 0, nullptr);
    st.check();
    const qsizetype chunk = 32768;
    // 70000 bytes go as 32768, 32768 and 4464; an empty array writes no segment and yields an
    // empty blob.
    for (qsizetype pos = 0; pos < bytes.size(); pos += chunk) {
        qsizetype n = qMin(chunk, bytes.size() - pos);
        blob->putSegment(&st, unsigned(n), bytes.constData() + pos);
        if (st.failed()) {
            DbError e = st.error();
            blob->release();
            throw e;
        }
    }
    blob->close(&st);
    if (st.failed()) {
        DbError e = st.error();
        blob->release();
        throw e;
    }
    return id;
}

} // namespace Fb
