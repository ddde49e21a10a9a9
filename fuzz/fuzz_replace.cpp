// Replace against a plain reference on arbitrary arguments, and stripExtension.
#include "fuzz_common.h"

#include "assets/replace.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velmora;

namespace {

// Each character costs input bytes, so the text can come out shorter than the drawn length when
// the input runs out; an empty input always gives an empty text. The two surrogate halves are
// separate entries, so lone or reversed surrogates occur as well as pairs.
QString text(FuzzedDataProvider& in) {
    // A small alphabet makes matches likely; case pairs and a surrogate test the comparisons.
    static const char16_t alphabet[] = {u'a', u'A', u'b', u'B', u'.', u'X', u'\u00E9', u'\u00C9', u'\xD83D', u'\xDE00', u'\u958B'};
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, 40);
    QString t;
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i)
        t += QChar(alphabet[in.ConsumeIntegralInRange<size_t>(0, std::size(alphabet) - 1)]);
    return t;
}

// The routine as its description reads, with QString's own search.
std::optional<QString> reference(const QString& e, const QString& f, const QString& r, qint32 start, qint32 count,
                                 qint32 compare) {
    // The checks run in this order on purpose: start is tested before anything else, so even an
    // empty text with start 0 fails, while an empty text or a start past its end gives an empty
    // result before compare is ever checked (e = "ab", start = 3 gives "").
    if (start <= 0)
        return std::nullopt;
    if (e.isEmpty() || e.size() < start)
        return QString();
    // The whole text comes back here, the part before start included, and an invalid compare with
    // count 0 still succeeds.
    if (f.isEmpty() || count == 0 || r == f)
        return e;
    if (compare != -1 && compare != 0 && compare != 1)
        return std::nullopt;
    const Qt::CaseSensitivity cs = compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The count is tested after each replacement, so a negative count other than -1 allows one.
    const qint64 limit = count == -1 ? 2147483647 : count;
    // start counts from 1: the text before it is copied unchanged and the search begins at index
    // start - 1.
    QString out = e.left(start - 1);
    qsizetype s = start - 1;
    for (qint64 i = 0;;) {
        // Matches never overlap, since the search resumes after each one: e = "aaa", f = "aa", r =
        // "b" gives "ba".
        const qsizetype p = e.indexOf(f, s, cs);
        if (p < 0)
            break;
        out += e.mid(s, p - s) + r;
        s = p + f.size();
        if (++i >= limit)
            break;
    }
    return out + e.mid(s);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const qint32 start = in.ConsumeBool() ? in.ConsumeIntegralInRange<qint32>(-2, 45) : in.ConsumeIntegral<qint32>();
    const qint32 count = in.ConsumeBool() ? in.ConsumeIntegralInRange<qint32>(-2, 5) : in.ConsumeIntegral<qint32>();
    const qint32 compare = in.ConsumeIntegralInRange<qint32>(-2, 2);
    const QString e = text(in), f = text(in), r = text(in);
    // Seeded with a value Replace never returns, so the checks see that Replace itself writes the
    // error code.
    qint32 err = -7;
    const QString got = Replace(e, f, r, start, count, compare, &err);
    const auto want = reference(e, f, r, start, count, compare);
    // An invalid argument in the reference must show up in Replace as code kReplaceInvalidArgument
    // with an empty result.
    if (!want) {
        FUZZ_CHECK(err == kReplaceInvalidArgument && got.isEmpty(), "a bad argument fails with 5");
        FUZZ_CHECK(!tryReplace(e, f, r, start, count, compare), "tryReplace fails alike");
    } else {
        FUZZ_CHECK(err == 0, "success clears the error");
        FUZZ_CHECK(got == *want, "Replace equals the reference");
        FUZZ_CHECK(tryReplace(e, f, r, start, count, compare) == want, "tryReplace equals Replace");
    }
    const QString stripped = stripExtension(e, f);
    // With start 1 and compare -1 the reference cannot fail, so value() always holds;
    // stripExtension must equal a case-sensitive removal of every occurrence.
    FUZZ_CHECK(stripped == reference(e, f, QString(), 1, -1, -1).value(), "stripExtension removes every occurrence");
    return 0;
}
