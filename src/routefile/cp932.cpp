/*
 * Converts text between UTF-16 and the two-byte Windows code page of the cp932 namespace. Decoding
 * maps single bytes by arithmetic and looks each lead/trail pair up in a flat table addressed by
 * lead index times kTrails plus trail index. Encoding reads a 65536-entry reverse table built
 * once, on first use, from that same table, plus a few one-way codes. Both directions stop at the
 * first character they cannot convert and report where it was; encode and decode then hand back an
 * empty result with the error.
 */
#include "routefile/cp932.h"

#include <array>
#include <cstdint>

namespace velmora::cp932 {

namespace {

constexpr int kTrails = 188;
constexpr int kLeads = 60;

// One UTF-16 unit per pair, lead by lead; 0 marks a pair with no character, which pairOf passes on
// and decodeTo reports as InvalidPair.
constexpr std::uint16_t kDoubleByte[kLeads * kTrails] = {
#include "routefile/cp932_table.inc"
};

// Leads 0x81–0x9F give 0–30 and leads from 0xE0 give 31 onward, so the 60 leads end at 0xFC; for
// example, 0xE0 gives 31.
constexpr int leadIndex(uchar lead) {
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
}
// Trail 0x7F has no index: 0x40–0x7E give 0–62 and 0x80 gives 63.
constexpr int trailIndex(uchar trail) {
    return trail <= 0x7E ? trail - 0x40 : trail - 0x80 + 63;
}
// Inverse of leadIndex and trailIndex: index 188 is lead index 1 and trail index 0, so it gives
// code 0x8240.
constexpr int codeAt(int index) {
    const int li = index / kTrails;
    const int ti = index % kTrails;
    const int lead = li < 31 ? 0x81 + li : 0xE0 + li - 31;
    const int trail = ti < 63 ? 0x40 + ti : 0x80 + ti - 63;
    return (lead << 8) | trail;
}

// Which of several codes of one character Windows writes: lower wins.
int preference(int code) {
    // Codes outside the three ranges rank 0 and beat any code inside them.
    if (code >= 0x8740 && code <= 0x879C) return 1; // NEC row 13
    if (code >= 0xFA40 && code <= 0xFC4B) return 2; // IBM extensions
    if (code >= 0xED40 && code <= 0xEEFC) return 3; // NEC-selected IBM extensions
    return 0;
}

// Typed for the JIS symbols by input methods outside Windows; written as Windows writes them.
struct OneWay {
    char16_t character;
    std::uint16_t code;
};
constexpr OneWay kOneWay[] = {{0x301C, 0x8160}, {0x2014, 0x815C}, {0x2212, 0x817C}, {0x2016, 0x8161},
                              {0x00A2, 0x8191}, {0x00A3, 0x8192}, {0x00AC, 0x81CA}};

// The code of every UTF-16 code unit, built once from the decoding table.
struct EncodeTable {
    // U+0000 also maps to 0, so codeOf answers it before the lookup, and encodeTo writes it as a
    // byte below 0x80.
    std::array<std::uint16_t, 65536> code{}; // 0 = none, except for U+0000 which is handled apart

    EncodeTable() {
        for (int b = 0x01; b < 0x80; ++b)
            code[b] = static_cast<std::uint16_t>(b);
        for (int b = 0xA1; b <= 0xDF; ++b)
            code[0xFF61 + b - 0xA1] = static_cast<std::uint16_t>(b);
        for (int i = 0; i < kLeads * kTrails; ++i) {
            const char16_t u = kDoubleByte[i];
            if (!u) continue;
            const int c = codeAt(i);
            const int old = code[u];
            // When two codes decode to one character, the one with the lower preference stays, and
            // on a tie the lower code stays.
            if (!old || preference(c) < preference(old) || (preference(c) == preference(old) && c < old))
                code[u] = static_cast<std::uint16_t>(c);
        }
        for (const OneWay& o : kOneWay) {
            // These characters must get no code from the table, so the entries only add encodings;
            // decoding those codes still yields the table's character, hence one-way.
            Q_ASSERT(!code[o.character]);
            code[o.character] = o.code;
        }
    }
};

const EncodeTable& encodeTable() {
    // Built on the first call, which costs a pass over the whole pair table, and shared by every
    // call after it.
    static const EncodeTable table;
    return table;
}

} // namespace

// The table look-up of a pair, inline in the decoder's loop.
inline char16_t pairOf(uchar lead, uchar trail) {
    if (!isLeadByte(lead) || !isTrailByte(trail)) return 0;
    return kDoubleByte[leadIndex(lead) * kTrails + trailIndex(trail)];
}

char16_t decodePair(uchar lead, uchar trail) { return pairOf(lead, trail); }

char16_t decodeSingle(uchar b) {
    if (b < 0x80) return b;
    if (b >= 0xA1 && b <= 0xDF) return static_cast<char16_t>(0xFF61 + b - 0xA1);
    return 0xFFFF;
}

int codeOf(char16_t c) {
    if (c == 0) return 0;
    const int code = encodeTable().code[c];
    // Returns -1 when the character has no code, and 0 only for U+0000.
    return code ? code : -1;
}

bool encodeTo(QStringView text, QByteArray& out, EncodeError* error) {
    const EncodeTable& table = encodeTable();
    const qsizetype n = text.size();
    const char16_t* p = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            out.append(static_cast<char>(c));
            continue;
        }
        // A surrogate has no code, so a pair fails at its high unit; the error then carries the
        // whole code point if the low unit follows.
        const int code = table.code[c];
        if (!code) {
            if (error) {
                char32_t ch = c;
                if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
                    ch = QChar::surrogateToUcs4(c, p[i + 1]);
                *error = {i, ch};
            }
            return false;
        }
        // Codes below 0x100 are single bytes; the others go out lead byte first, then trail byte.
        if (code < 0x100) {
            out.append(static_cast<char>(code));
        } else {
            out.append(static_cast<char>(code >> 8));
            out.append(static_cast<char>(code & 0xFF));
        }
    }
    return true;
}

EncodeResult encode(QStringView text) {
    EncodeResult r;
    // Each UTF-16 unit becomes at most two bytes.
    r.bytes.reserve(text.size() * 2);
    EncodeError e;
    if (!encodeTo(text, r.bytes, &e)) {
        r.bytes.clear();
        r.error = e;
    }
    return r;
}

std::optional<EncodeError> firstUnencodable(QStringView text) {
    const EncodeTable& table = encodeTable();
    const char16_t* p = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = p[i];
        if (c >= 0x80 && !table.code[c]) {
            char32_t ch = c;
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(p[i + 1]))
                ch = QChar::surrogateToUcs4(c, p[i + 1]);
            return EncodeError{i, ch};
        }
    }
    return std::nullopt;
}

// Appends to out after what it already holds; base is added to the offset reported in error.
bool decodeTo(QByteArrayView bytes, QString& out, DecodeError* error, qsizetype base) {
    const qsizetype n = bytes.size();
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype start = out.size();
    // Never more characters than bytes; a field read into an empty string gets just that room.
    if (start == 0 && out.capacity() < n)
        out = QString(n, Qt::Uninitialized);
    else
        out.resize(start + n);
    char16_t* o = reinterpret_cast<char16_t*>(out.data()) + start;
    qsizetype k = 0;
    auto fail = [&](DecodeProblem problem, qsizetype at, qsizetype len) {
        // Keeps the characters decoded before the failure and drops the unused room.
        out.truncate(start + k);
        if (error) *error = {problem, base + at, QByteArray(reinterpret_cast<const char*>(p + at), len)};
        return false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = p[i];
        if (b < 0x80) {
            o[k++] = b;
        } else if (b >= 0xA1 && b <= 0xDF) {
            o[k++] = static_cast<char16_t>(0xFF61 + b - 0xA1);
        } else if (isLeadByte(b)) {
            // A lead byte as the last byte has no trail: the character is cut off.
            if (i + 1 >= n) return fail(DecodeProblem::TruncatedCharacter, i, 1);
            const char16_t c = pairOf(b, p[i + 1]);
            if (!c) return fail(DecodeProblem::InvalidPair, i, 2);
            o[k++] = c;
            // Skips the trail byte just consumed.
            ++i;
        } else {
            // A byte that is neither a single-byte character nor a lead byte.
            return fail(DecodeProblem::InvalidByte, i, 1);
        }
    }
    out.truncate(start + k);
    return true;
}

DecodeResult decode(QByteArrayView bytes) {
    DecodeResult r;
    DecodeError e;
    if (!decodeTo(bytes, r.text, &e)) {
        // Partial text is discarded, so a failed decode gives no text, only the error.
        r.text.clear();
        r.error = e;
    }
    return r;
}

} // namespace velmora::cp932
