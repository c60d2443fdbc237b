#pragma once
// GBK (code page 936): the encoding of the wire, the INI files and the
// command line. Conversion goes through iconv.

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace platform {

// Characters GBK cannot hold become '?', as the ANSI conversion does.
QByteArray ToGbk(const QString& text);

// Undecodable input becomes '?': a pair that is no GBK character counts as
// one character (the receiver rule below), and a lead byte with nothing
// after it stands alone. Never reads past the end.
QString FromGbk(const char* data, std::size_t size);
QString FromGbk(const QByteArray& bytes);

// The receiver rule: a byte of 0x80 or more joins the next one.
inline bool IsGbkLeadByte(unsigned char b) { return b >= 0x80; }

// Length in bytes (1 or 2) of the character starting at pos; 1 at the last
// byte. pos must be below size.
inline std::size_t GbkCharLength(const char* data, std::size_t size, std::size_t pos)
{
    return (IsGbkLeadByte(static_cast<unsigned char>(data[pos])) && pos + 1 < size) ? 2 : 1;
}

// Longest prefix of at most maxBytes that does not split a character.
std::size_t GbkPrefixLength(const char* data, std::size_t size, std::size_t maxBytes);

// True when every character takes one byte on the wire (ASCII).
bool FitsSingleByte(const QString& text);

} // namespace platform
