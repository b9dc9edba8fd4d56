#pragma once

#include "database/fbapi.h"

#include <QByteArray>

// Reading and writing a blob of the attachment in a transaction, in segments of 32 KB; a
// failure throws DbError with the blob released.
namespace Fb {

QByteArray readBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, const ISC_QUAD &id);
ISC_QUAD writeBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, const QByteArray &bytes);

} // namespace Fb
