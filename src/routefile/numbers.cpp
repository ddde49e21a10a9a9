#include "routefile/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace velmora {

namespace {

// A decimal number taken apart: value = (negative ? -1 : 1) * 0.DIGITS * 10^exponent, where
// DIGITS has no leading zeros (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

constexpr std::int64_t kExponentCap = 1'000'000'000; // far beyond any double; keeps the sums in range

void addExponentDigit(std::int64_t& e, int digit) {
    if (e < kExponentCap) e = e * 10 + digit;
}

// Correctly rounded conversion of a Decimal to a double.
double toDouble(const Decimal& d) {
    if (d.digits.empty()) return 0.0;
    const double inf = std::numeric_limits<double>::infinity();
    // The first digit is never 0, so the value lies in [10^(exponent-1), 10^exponent): above
    // 10^400 is past the largest double, and below 10^-400 is under the smallest subnormal, so
    // both cases are settled without parsing.
    if (d.exponent > 400) return d.negative ? -inf : inf;
    if (d.exponent < -400) return 0.0;
    // Digits beyond the 800th cannot change the rounding except by being non-zero (a sticky digit).
    std::string text;
    text.reserve(820);
    text += "0.";
    if (d.digits.size() > 800) {
        text.append(d.digits, 0, 800);
        // With 900 digits, a non-zero digit after the 800th adds a '1'. The truncated text is then
        // known to lie above the cut value, which keeps a tie from rounding the wrong way.
        if (d.digits.find_first_not_of('0', 800) != std::string::npos) text += '1';
    } else {
        text += d.digits;
    }
    text += 'e';
    text += std::to_string(d.exponent);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)ptr;
    // On result_out_of_range, from_chars leaves value untouched, so the sign of the exponent
    // chooses between infinity and zero here.
    if (ec == std::errc::result_out_of_range) value = d.exponent > 0 ? inf : 0.0;
    // An underflow of a negative text gives +0, not -0.
    if (value == 0.0) return 0.0;
    return d.negative ? -value : value;
}

inline bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Collects the digits of a mantissa into d; returns whether any digit was seen.
struct MantissaBuilder {
    Decimal& d;
    bool seenPoint = false;
    bool anyDigit = false;
    // Leading zeros are not stored: before the point they change nothing, after it each lowers the
    // exponent. For "0.05", the second '0' makes the exponent -1, then '5' is stored, giving 0.5 ×
    // 10^-1. For "120", each digit before the point raises the exponent, giving 0.120 × 10^3.
    void digit(char16_t c) {
        anyDigit = true;
        if (d.digits.empty() && c == u'0') {
            if (seenPoint) --d.exponent;
            return;
        }
        d.digits.push_back(static_cast<char>(c));
        if (!seenPoint) ++d.exponent;
    }
};

// Zeros after the last significant digit of a fraction do not change the value, and dropping them
// keeps the text for from_chars short.
void stripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

inline bool isSkipped(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}
inline bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

double parseLeading(const char16_t* p, qsizetype n) {
    Decimal d;
    qsizetype i = 0;
    auto skip = [&] {
        while (i < n && isSkipped(p[i]))
            ++i;
    };
    // Because skip also runs before the sign and before each digit, "- 5" reads -5 and "1 2" reads
    // 12.
    skip();
    if (i < n && (p[i] == u'+' || p[i] == u'-')) {
        d.negative = p[i] == u'-';
        ++i;
    }
    MantissaBuilder m{d};
    for (;;) {
        skip();
        if (i >= n) break;
        const char16_t c = p[i];
        if (isDigit(c)) {
            m.digit(c);
            ++i;
        } else if (c == u'.' && !m.seenPoint) {
            m.seenPoint = true;
            ++i;
        } else {
            break;
        }
    }
    // A sign or point alone, or no digit at all ("abc"), gives 0.
    if (!m.anyDigit) return 0.0;
    // Exponent: only taken when at least one digit follows the letter and its sign.
    skip();
    // A separate index j is used so that "12e" or "12e+", with no digit after them, leave the
    // mantissa's value of 12 untouched.
    if (i < n && (p[i] == u'E' || p[i] == u'e')) {
        qsizetype j = i + 1;
        auto skipJ = [&] {
            while (j < n && isSkipped(p[j]))
                ++j;
        };
        skipJ();
        bool negExp = false;
        if (j < n && (p[j] == u'+' || p[j] == u'-')) {
            negExp = p[j] == u'-';
            ++j;
        }
        std::int64_t e = 0;
        bool expDigit = false;
        for (;;) {
            skipJ();
            if (j >= n || !isDigit(p[j])) break;
            expDigit = true;
            addExponentDigit(e, p[j] - u'0');
            ++j;
        }
        if (expDigit) d.exponent += negExp ? -e : e;
    }
    stripTrailingZeros(d);
    return toDouble(d);
}

std::optional<double> parseWhole(const char16_t* p, qsizetype n) {
    qsizetype i = 0;
    // Only spaces and tabs are trimmed at both ends; inside the text a blank stops the digits, so
    // "1 2" fails the check for leftover text below.
    while (i < n && isBlank(p[i]))
        ++i;
    while (n > i && isBlank(p[n - 1]))
        --n;
    if (i >= n) return std::nullopt;
    Decimal d;
    if (p[i] == u'+' || p[i] == u'-') {
        d.negative = p[i] == u'-';
        ++i;
    }
    MantissaBuilder m{d};
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (isDigit(c))
            m.digit(c);
        else if (c == u'.' && !m.seenPoint)
            m.seenPoint = true;
        else
            break;
    }
    if (!m.anyDigit) return std::nullopt;
    if (i < n && (p[i] == u'E' || p[i] == u'e')) {
        ++i;
        bool negExp = false;
        if (i < n && (p[i] == u'+' || p[i] == u'-')) {
            negExp = p[i] == u'-';
            ++i;
        }
        std::int64_t e = 0;
        bool expDigit = false;
        for (; i < n && isDigit(p[i]); ++i) {
            expDigit = true;
            addExponentDigit(e, p[i] - u'0');
        }
        // Unlike parseLeading, "5e" is refused here, not read as 5.
        if (!expDigit) return std::nullopt;
        d.exponent += negExp ? -e : e;
    }
    if (i != n) return std::nullopt;
    stripTrailingZeros(d);
    const double v = toDouble(d);
    // An overflow gives nullopt, while a value too small for a double is accepted as 0.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

const char16_t* utf16(const QString& s) {
    return reinterpret_cast<const char16_t*>(s.constData());
}

} // namespace

double numberOfText(const QString& text) {
    return parseLeading(utf16(text), text.size());
}

std::optional<qint32> wholeValue(const QString& text) {
    const double v = numberOfText(text);
    if (!std::isfinite(v)) return std::nullopt;
    double r = std::floor(v);
    const double fraction = v - r; // exact: |v| < 2^53 has a representable fraction, larger v is whole
    // The fraction is exactly 0.5 for halves, so r is kept when even: for 92.5, r is 92 and stays;
    // for 93.5, r is 93 and becomes 94; for -2.5, floor gives -3, and fmod(-3, 2) = -1 makes it
    // -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    // The range is checked after rounding, so 2147483647.4 is still accepted.
    if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return static_cast<qint32>(r);
}

QString wholeText(const QString& text) {
    const auto v = wholeValue(text);
    return v ? QString::number(*v) : QString();
}

QString formatReal(double value) {
    if (!std::isfinite(value)) return QString();
    // Negative zero also compares equal to 0.0 and is written as "0".
    if (value == 0.0) return QStringLiteral("0");
    // Shortest round-trip digits in scientific form, then laid out in plain decimal notation.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    if (ec != std::errc()) return QString();
    const std::string_view sci(buf, static_cast<size_t>(end - buf));
    const size_t ePos = sci.find('e');
    std::string_view mantissa = sci.substr(0, ePos);
    int exponent = 0;
    // The exponent is written as "+02" or "-07", and from_chars for an int does not take a leading
    // '+', so it is skipped.
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    const bool negative = mantissa.front() == '-';
    if (negative) mantissa.remove_prefix(1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // value = D.IGITS * 10^exponent
    std::string out;
    if (negative) out += '-';
    const int n = static_cast<int>(digits.size());
    // For 120, "1.2e+02" gives digits "12" with exponent 2, and one zero is appended. For 1.65,
    // the exponent is 0, and the point goes after the first digit: "1.65". For 1e-7, the result is
    // "0." followed by six zeros and then "1".
    if (exponent >= n - 1) {
        out += digits;
        out.append(static_cast<size_t>(exponent - (n - 1)), '0');
    } else if (exponent >= 0) {
        out.append(digits, 0, static_cast<size_t>(exponent + 1));
        out += '.';
        out.append(digits, static_cast<size_t>(exponent + 1), std::string::npos);
    } else {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

std::optional<double> parseReal(const QString& text) {
    return parseWhole(utf16(text), text.size());
}

QString narrowText(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(static_cast<char16_t>(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return out;
}

std::optional<double> handleValue(const QString& text) {
    return parseReal(narrowText(text));
}

} // namespace velmora
