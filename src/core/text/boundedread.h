#pragma once

#include "session/outcome.h"

#include <QByteArray>
#include <QString>

// Reads a whole file the user chose, up to `maxBytes`: a larger file is refused before a byte
// of it is read, with a message naming `what` ("盘点机文件") and both sizes, so that a wrong
// choice never fills the memory. Done with the bytes in `out`.
Outcome ReadBoundedFile(const QString &path, qint64 maxBytes, const QString &what, QByteArray *out);

// A size as the messages write it: "2.5 MB", "800 KB".
QString SizeText(qint64 bytes);

// The name of a Unicode encoding other than UTF-8 that the bytes announce by their byte order
// mark ("UTF-16", "UTF-32"), or empty.
QString ForeignUnicodeMark(const QByteArray &bytes);
