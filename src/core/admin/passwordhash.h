#pragma once

#include <QString>

// Salted, slow hashes for operator passwords, recovery answers and account-set passwords:
// "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>". A stored value in any other
// form is a plain-text value from an older database; verify() accepts it by comparing the
// text, and needsRehash() tells the caller to replace it by its hash.
namespace PasswordHash {

// Stored hashes; session hashes (kept in memory for one run) take fewer iterations so that
// login stays quick.
inline constexpr int StoredIterations = 600000;
inline constexpr int SessionIterations = 10000;
// A stored hash that claims more iterations than this is refused unread.
inline constexpr int MostIterations = 5000000;
QString hash(const QString &password, int iterations = StoredIterations);
bool verify(const QString &password, const QString &stored);
bool isHashed(const QString &stored);
bool needsRehash(const QString &stored);

} // namespace PasswordHash
