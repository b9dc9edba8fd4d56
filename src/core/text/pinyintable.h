#pragma once

// The GBK pinyin table, generated at build time from ICU (see tools/pinyingen).
namespace PinyinTable {

extern const int SyllableCount;
// Index 0 is empty ("no reading"); the rest in alphabetical order, lower case.
extern const char *const Syllables[];
// Syllable number per double-byte GBK code: [(lead - 0x81) * 191 + (trail - 0x40)].
extern const unsigned short Codes[126 * 191];

} // namespace PinyinTable
