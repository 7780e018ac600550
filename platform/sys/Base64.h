// Base64 (RFC 4648 standard alphabet, '=' padding) between bytes and UTF-16 text.
#pragma once

#include <QString>

#include <cstdint>

// Encodes `length` bytes. With `out` it writes the characters and a terminating zero (`out`
// holds the returned count plus one). Returns the number of characters, (length + 2) / 3 * 4,
// or -1 when `bytes` is null or `length` negative. No line breaks are written.
int Base64Encode(char16_t* out, const uint8_t* bytes, int length);

// Decodes the zero-terminated `text` into at most `count` bytes of `out`. Leading blanks and
// tabs, and trailing blanks, tabs, line breaks and '-' are skipped; the rest must be whole
// groups of four. Decoding ends at the first '=' ("xx==" or "xxx="). Without `out` returns the
// upper bound length / 4 * 3. Returns the number of bytes written; -1 when `text` is null,
// `count` negative or `out` too small for the decoded bytes; -2 for text that is not Base64.
int Base64Decode(uint8_t* out, int count, const char16_t* text);

// Reads the whole file and encodes it into `text`; false when the file cannot be read.
bool FileToBase64(const QString& path, QString& text);

// Decodes `text` and replaces the file at `path` with the bytes; false (nothing written) when
// the text is not valid Base64 or the file cannot be written.
bool Base64ToFile(const QString& text, const QString& path);
