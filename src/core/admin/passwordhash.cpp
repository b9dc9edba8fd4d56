#include "admin/passwordhash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

namespace PasswordHash {

namespace {

constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
const QString Scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    // OpenSSL's PBKDF2 is about four times as fast as a generic HMAC loop: the count that
    // current guidance asks for still lets an operator log in within a fraction of a second.
    const QByteArray secret = password.toUtf8();
    QByteArray key(HashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), HashBytes, reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return QByteArray();   // never equal to a stored digest
    return key;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hash(const QString &password, int iterations)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    return QStringList{Scheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, iterations).toBase64())}
        .join(u'$');
}

bool isHashed(const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    return parts.size() == 4 && parts[0] == Scheme;
}

bool needsRehash(const QString &stored)
{
    return !isHashed(stored);
}

bool verify(const QString &password, const QString &stored)
{
    if (!isHashed(stored))
        return password == stored;
    const QStringList parts = stored.split(u'$');
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0 || iterations > MostIterations)
        return false;   // a count no hash of ours has: refused before any work
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (expected.size() != HashBytes)
        return false;   // a shortened or padded digest is no hash of ours
    return sameBytes(derive(password, salt, iterations), expected);
}

} // namespace PasswordHash
