/*
 * Converts text between QString and CP936 bytes through iconv, with UTF-8 as the step between, and
 * measures GBK text in whole characters. Both directions run the same loop: the converter goes as
 * far as it can, the caller puts one '?' for the character it stopped at, steps over it and runs
 * the converter again. When iconv cannot open the conversion the result is empty.
 */
#include "platform/core/Gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace platform {

namespace {

// One conversion direction; closed when it goes out of scope.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns errno of the stop (0 when done).
    int run(const char*& in, std::size_t& inLeft, std::string& out)
    {
        char buf[1024];
        while (inLeft > 0) {
            char* inPtr = const_cast<char*>(in);
            char* outPtr = buf;
            std::size_t outLeft = sizeof buf;
            std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            int err = (r == static_cast<std::size_t>(-1)) ? errno : 0;
            out.append(buf, static_cast<std::size_t>(outPtr - buf));
            in = inPtr;
            // A full buffer is no real stop: its bytes are already in out and in has moved on, so
            // the next round starts with an empty buffer.
            if (err == E2BIG)
                continue;
            if (err != 0)
                return err;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

// Bytes of the UTF-8 sequence that starts with b (1 for a stray byte).
std::size_t utf8Length(unsigned char b)
{
    if (b >= 0xF0 && b < 0xF8)
        return 4;
    if (b >= 0xE0)
        return 3;
    if (b >= 0xC0)
        return 2;
    return 1;
}

} // namespace

QByteArray ToGbk(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    Converter conv("CP936", "UTF-8");
    if (!conv.ok())
        return QByteArray();
    std::string out;
    const char* in = utf8.constData();
    std::size_t left = static_cast<std::size_t>(utf8.size());
    while (left > 0) {
        if (conv.run(in, left, out) == 0)
            break;
        // No GBK form (or broken UTF-8): one '?' for the whole character.
        std::size_t skip = std::min(left, utf8Length(static_cast<unsigned char>(*in)));
        out.push_back('?');
        in += skip;
        // left is unsigned, so the skip above is held to it: a sequence cut short at the end must
        // not take it below zero.
        left -= skip;
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

QString FromGbk(const char* data, std::size_t size)
{
    Converter conv("UTF-8", "CP936");
    if (!conv.ok() || size == 0)
        return QString();
    std::string out;
    const char* in = data;
    std::size_t left = size;
    while (left > 0) {
        if (conv.run(in, left, out) == 0)
            break;
        // run() lowers left by what it consumed, so with size 10 and left 4 the bad character
        // starts at 6.
        std::size_t pos = size - left;
        std::size_t skip = GbkCharLength(data, size, pos);
        out.push_back('?');
        in += skip;
        left -= skip;
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

QString FromGbk(const QByteArray& bytes)
{
    return FromGbk(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::size_t GbkPrefixLength(const char* data, std::size_t size, std::size_t maxBytes)
{
    std::size_t pos = 0;
    while (pos < size) {
        std::size_t n = GbkCharLength(data, size, pos);
        // With one ASCII byte, then a pair, and maxBytes 2, the pair would end at 3, so the result
        // is 1.
        if (pos + n > maxBytes)
            break;
        pos += n;
    }
    return pos;
}

bool FitsSingleByte(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace platform
