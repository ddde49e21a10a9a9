// numberOfText and the whole value on arbitrary texts, and formatReal on arbitrary doubles:
// the functions agree with each other and every stored real reads back exactly.
#include "fuzz_common.h"

#include "routefile/numbers.h"

#include <cmath>
#include <cstring>

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initQt();
    return 0;
}

static void checkReal(double v) {
    const QString f = formatReal(v);
    if (!std::isfinite(v)) {
        FUZZ_CHECK(f.isEmpty(), "no form for NaN and infinity");
        return;
    }
    FUZZ_CHECK(!f.isEmpty() && !f.contains(u'e') && !f.contains(u'E'), "plain decimal form");
    FUZZ_CHECK(!f.endsWith(u'.') && !(f.contains(u'.') && f.endsWith(u'0')), "no trailing zeros or point");
    const auto back = parseReal(f);
    FUZZ_CHECK(back && (*back == v || (v == 0 && *back == 0)), "parseReal(formatReal(v)) == v");
    FUZZ_CHECK(numberOfText(f) == v || v == 0, "numberOfText(formatReal(v)) == v");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The same bytes as Latin-1 text (the usual case of typed digits) and as UTF-16.
    const QString latin = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString wide = fuzz::utf16Text(data, size);
    for (const QString& text : {latin, wide}) {
        const double n = numberOfText(text);
        FUZZ_CHECK(!std::isnan(n), "never NaN");
        FUZZ_CHECK(!(n == 0 && std::signbit(n)), "zero is +0");
        const auto whole = wholeValue(text);
        if (std::isfinite(n) && std::nearbyint(n) >= -2147483648.0 && std::nearbyint(n) <= 2147483647.0) {
            FUZZ_CHECK(whole && double(*whole) == std::nearbyint(n), "whole value is n rounded half to even");
            FUZZ_CHECK(wholeText(text) == QString::number(*whole), "wholeText is its digits");
            FUZZ_CHECK(wholeValue(wholeText(text)) == whole, "wholeText reads back");
        } else {
            FUZZ_CHECK(!whole && wholeText(text).isEmpty(), "no whole value out of range");
        }
        const auto strict = parseReal(text);
        if (strict)
            FUZZ_CHECK(std::isfinite(*strict) && *strict == n, "a whole-text number is its numberOfText");
        FUZZ_CHECK(handleValue(text) == parseReal(narrowText(text)), "handle value is the narrow text's number");
        checkReal(n);
    }
    // Raw doubles, denormals and extremes included.
    for (size_t off = 0; off + sizeof(double) <= size && off < 64; off += sizeof(double)) {
        double v;
        memcpy(&v, data + off, sizeof v);
        checkReal(v);
    }
    return 0;
}
