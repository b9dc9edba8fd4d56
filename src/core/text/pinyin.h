#pragma once

#include <QString>

// Pinyin flags of GetPinYinCode.
enum PinYinFlag {
    PinYinWholeSyllable = 1,   // the whole syllable instead of its initial
    PinYinMarkUnknown = 2,     // "?" for a character without a reading
    PinYinKeepOthers = 4,      // keep characters that are neither letters nor digits
};

// The pinyin-initials code of a text, as stored in the IMCODE columns: the text is taken in
// the GBK code page; ASCII letters and digits are kept upper-cased, each Chinese character
// gives the initial of its reading (or the whole syllable with flag 1), numbered symbols give
// their number, full-width letters and digits their ASCII form, Greek letters a Latin
// transliteration. The result is cut to maxLength characters.
// GetPinYinCode("青枢 Cup-500", 2, 255) == "QSCUP500"
QString GetPinYinCode(const QString &text, int flags = PinYinMarkUnknown, int maxLength = 255);
// The pinyin code a record stores: the one given, or, when none is, its name's, so that every
// way a record is written (a window, an import, a service) leaves it searchable by pinyin.
QString StoredPinyin(const QString &given, const QString &name);
