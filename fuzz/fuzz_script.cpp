// The event-script runner on arbitrary scripts: tokenize never crashes and keeps every word
// without blanks, and a run of a bounded number of lines against an empty install folder ends
// with a result (0, or 2 with an error line) and never writes outside the scratch folder.
#include "fuzz_common.h"

#include "runner/script_runner.h"

#include <QDir>

using namespace velmora;

namespace {
constexpr int kMaxLines = 48;
constexpr qsizetype kMaxLine = 512;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initQt();
    QDir().mkpath(fuzz::scratch() + QStringLiteral("/root"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString script = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList lines = script.split(u'\n');
    if (lines.size() > kMaxLines)
        return -1; // not added to the corpus
    const QString files = fuzz::scratch() + QStringLiteral("/files");
    for (QString& line : lines) {
        if (line.size() > kMaxLine)
            return -1;
        const auto words = ScriptRunner::tokenize(line.trimmed());
        if (words) {
            for (const QString& w : *words) {
                FUZZ_CHECK(!w.isEmpty(), "no empty word");
                if (!w.startsWith(u'"'))
                    FUZZ_CHECK(!w.contains(QChar(u' ')), "an unquoted word holds no blank");
            }
        }
        // The runner writes wherever a script's file dialog or frame command points: keep that
        // inside the scratch folder.
        if (words && !words->isEmpty() && (words->first() == u"file" || words->first() == u"frame") &&
            words->size() >= 2 && words->at(1) != u"cancel") {
            const QString name = QString::number(qHash(words->at(1)) % 4);
            line = words->first() + QStringLiteral(" \"") + files + u'/' + name + QStringLiteral(".csv\"");
        }
    }
    QDir(files).removeRecursively();
    QDir().mkpath(files);
    int rc = -1;
    const QString out = ScriptRunner::runToString(fuzz::scratch() + QStringLiteral("/root"), lines.join(u'\n'), &rc);
    FUZZ_CHECK(rc == 0 || (rc == 2 && out.contains(QStringLiteral("ERROR line "))), "a run ends with a result");
    return 0;
}
