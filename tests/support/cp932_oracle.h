#pragma once

// Code page 932 as the C library's iconv converts it: an implementation of the mapping that shares
// nothing with the editor's own table, for the table test and the writer's fuzz target.
//
// Only the GNU C library is used: its "CP932" is Microsoft's table, with the same one-way mappings
// for U+301C, U+2014, U+2212, U+2016, U+00A2, U+00A3 and U+00AC as the route file. Other C
// libraries name or map the code page differently, so elsewhere available() is false.
//
// Where the editor deliberately differs from iconv: iconv writes U+00A5 YEN SIGN as 0x5C and
// U+203E OVERLINE as 0x7E, which read back as the backslash and the tilde; the route file refuses
// both. expectedEncoding() applies that rule; everything else is iconv's answer.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtEndian>

#include <optional>

#if defined(__GLIBC__)
#include <cerrno>
#include <iconv.h>
#define VELMORA_CP932_ORACLE 1
#endif

namespace velmora::test::cp932oracle {

#ifdef VELMORA_CP932_ORACLE
namespace detail {
// UTF-16 in the order QString holds it.
inline constexpr const char* kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";
struct Converters {
    iconv_t toCp932 = iconv_open("CP932", kUtf16);
    iconv_t fromCp932 = iconv_open(kUtf16, "CP932");
    ~Converters() {
        if (toCp932 != iconv_t(-1)) iconv_close(toCp932);
        if (fromCp932 != iconv_t(-1)) iconv_close(fromCp932);
    }
};
inline Converters& converters() {
    static Converters c;
    return c;
}
// The whole input converted, or nullopt at the first sequence iconv refuses (or cuts short).
inline std::optional<QByteArray> run(iconv_t cd, const char* data, size_t size) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out(qsizetype(size * 2 + 16), Qt::Uninitialized);
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1) || inLeft != 0) return std::nullopt;
    if (iconv(cd, nullptr, nullptr, &o, &outLeft) == size_t(-1)) return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}
} // namespace detail

inline bool available() {
    const detail::Converters& c = detail::converters();
    return c.toCp932 != iconv_t(-1) && c.fromCp932 != iconv_t(-1);
}

// iconv's bytes for a text, nullopt when iconv has no code for one of its characters.
inline std::optional<QByteArray> encode(QStringView text) {
    return detail::run(detail::converters().toCp932, reinterpret_cast<const char*>(text.utf16()),
                       size_t(text.size()) * 2);
}

// iconv's text for some bytes, nullopt when they are no code page 932.
inline std::optional<QString> decode(QByteArrayView bytes) {
    const auto utf16 = detail::run(detail::converters().fromCp932, bytes.data(), size_t(bytes.size()));
    if (!utf16) return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(utf16->constData()), utf16->size() / 2);
}
#else
inline bool available() {
    return false;
}
inline std::optional<QByteArray> encode(QStringView) {
    return std::nullopt;
}
inline std::optional<QString> decode(QByteArrayView) {
    return std::nullopt;
}
#endif

// The characters the route file refuses although iconv writes them (as best-fit ASCII).
inline bool refusedByTheRouteFile(char16_t c) {
    return c == 0x00A5 || c == 0x203E;
}

// What the route file must write for a text: iconv's bytes, except that the characters above are
// refused.
inline std::optional<QByteArray> expectedEncoding(QStringView text) {
    for (QChar c : text)
        if (refusedByTheRouteFile(c.unicode())) return std::nullopt;
    return encode(text);
}

} // namespace velmora::test::cp932oracle
