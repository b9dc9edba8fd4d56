#pragma once

#include "session/outcome.h"

#include <QString>

// The condition a list's search bar adds to its query: " WHERE field = 'key'" (exact),
// " WHERE field LIKE '%key%'", or for a date field " WHERE field BETWEEN 'key' AND 'key'".
// The key is a quoted literal (quotes doubled); the field name comes from the list's own
// field table. An empty key gives no condition.
namespace ListSearch {

// The condition is the outcome's detail (empty: all records); a key that cannot be searched is
// refused with the message for the user.
Outcome condition(const QString &field, const QString &caption, const QString &key, bool exact);

} // namespace ListSearch
