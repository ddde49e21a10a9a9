// The route-file writer on random documents: a document either saves, and the file reads back to
// the same document (texts as the C library's iconv stores and reads them, numbers as the file
// stores them), or it is refused with a named place; and routeFileProblems agrees with
// writeRouteFile.
#include "cp932_oracle.h"
#include "fuzz_common.h"

#include "routefile/numbers.h"
#include "routefile/route_file.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velmora;
using namespace Qt::Literals::StringLiterals;

namespace {

// A value for a slot: mostly short texts built from a small alphabet that reaches every branch of
// the writer (digits, signs, points, exponents, blanks, full-width digits, quotes and line ends,
// Japanese, characters without a code), sometimes raw UTF-16 code units.
QString randomText(FuzzedDataProvider& in) {
    static const char16_t alphabet[] = {u'0', u'1', u'2', u'5', u'9', u'-', u'+', u'.', u'e', u'E', u' ',
                                        u'\t', u'a', u',', u'"', u'\r', u'\n', u'\uFF10', u'\uFF12', u'\u3000',
                                        u'\u99C5', u'\u00E9', u'\u301C', u'\xD800', u'\\', u'\0'};
    if (in.ConsumeBool()) {
        const std::string raw = in.ConsumeRandomLengthString(64);
        return fuzz::utf16Text(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
    }
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, 24);
    QString t;
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i)
        t += QChar(alphabet[in.ConsumeIntegralInRange<size_t>(0, std::size(alphabet) - 1)]);
    return t;
}

// What the file holds for a value that was written. A text is what iconv writes and reads back,
// independent of the editor's own code page table: the few characters that other systems type for
// the JIS symbols are stored under the code Windows uses and come back as Windows' character
// (U+301C WAVE DASH as U+FF5E).
QString stored(const RouteFileSlot& s, const QString& text) {
    switch (s.type) {
    case RouteFieldType::Text: {
        const auto bytes = test::cp932oracle::expectedEncoding(text);
        FUZZ_CHECK(bytes, "iconv can write every text the file holds");
        const auto back = test::cp932oracle::decode(*bytes);
        FUZZ_CHECK(back, "iconv reads what it wrote");
        return *back;
    }
    case RouteFieldType::Whole: return wholeText(text);
    case RouteFieldType::Real: return formatReal(numberOfText(text));
    case RouteFieldType::Handle: return formatReal(*handleValue(text));
    }
    return text;
}

// The fields of a written file in order, quotes kept: field i holds slot i. Written texts hold no
// quote, carriage return or line feed.
QList<QByteArray> fieldsOf(const QByteArray& bytes) {
    QList<QByteArray> fields;
    QByteArray field;
    bool quoted = false;
    for (char c : bytes) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ',' || c == '\r')) {
            fields << field;
            field.clear();
        } else if (quoted || c != '\n') {
            field += c;
        }
    }
    return fields;
}

QString& valueOf(RouteDocument& doc, const RouteFileSlot& s) {
    switch (s.kind) {
    case RouteSlotKind::Basic: return doc.basic[s.basicField];
    case RouteSlotKind::RunningSound: return doc.runningSound[s.oncoming];
    default: break;
    }
    static QString none;
    return none;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initQt();
    FUZZ_CHECK(test::cp932oracle::available(), "the C library's iconv converts code page 932");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const QList<RouteFileSlot>& layout = routeFileSlots();
    RouteDocument doc = RouteDocument::blank();
    QList<int> touched;
    while (in.remaining_bytes() > 0 && touched.size() < 64) {
        const int i = in.ConsumeIntegralInRange<int>(0, int(layout.size()) - 1);
        const RouteFileSlot& s = layout[i];
        if (s.kind == RouteSlotKind::Banner)
            continue;
        const QString text = randomText(in);
        if (s.kind == RouteSlotKind::Cell)
            doc.table(s.table, s.oncoming).setCell(s.row, s.col, text);
        else
            valueOf(doc, s) = text;
        touched.append(i);
    }

    const WriteResult written = writeRouteFile(doc);
    const QList<RouteFileError> problems = routeFileProblems(doc);
    if (written.error) {
        const RouteFileError& e = *written.error;
        FUZZ_CHECK(written.bytes.isEmpty(), "no bytes with a refusal");
        FUZZ_CHECK(!e.isReadError(), "a write refusal is no read error");
        FUZZ_CHECK(e.slot >= 0 && e.slot < layout.size(), "a refusal names its slot");
        FUZZ_CHECK(!e.place.isEmpty() && !e.message.isEmpty(), "a refusal names its place");
        FUZZ_CHECK(e.line == layout[e.slot].line && e.field == layout[e.slot].field, "line and field of the slot");
        FUZZ_CHECK(!problems.isEmpty() && problems.first().slot == e.slot && problems.first().kind == e.kind,
                   "the first problem is the refusal");
        for (int k = 1; k < problems.size(); ++k)
            FUZZ_CHECK(problems[k - 1].slot < problems[k].slot, "problems in file order, one per value");
        // A text refused for its characters is one iconv cannot write either.
        if (e.kind == RouteFileErrorKind::Unencodable) {
            const RouteFileSlot& s = layout[e.slot];
            const QString text = s.kind == RouteSlotKind::Cell
                                     ? doc.table(s.table, s.oncoming).cell(s.row, s.col)
                                     : valueOf(doc, s);
            FUZZ_CHECK(!test::cp932oracle::expectedEncoding(text), "iconv cannot write a refused text");
        }
        return 0;
    }
    FUZZ_CHECK(problems.isEmpty(), "no problems when the document writes");
    FUZZ_CHECK(written.bytes.endsWith("\r\n") && written.bytes.count("\r\n") == kRouteFileLines, "315 lines");

    // Every text is written as iconv writes it.
    const QList<QByteArray> fields = fieldsOf(written.bytes);
    FUZZ_CHECK(fields.size() == layout.size(), "one field per slot");
    for (int i : touched) {
        const RouteFileSlot& s = layout[i];
        if (s.type != RouteFieldType::Text) continue;
        const QString text = s.kind == RouteSlotKind::Cell ? doc.table(s.table, s.oncoming).cell(s.row, s.col)
                                                           : valueOf(doc, s);
        const auto bytes = test::cp932oracle::expectedEncoding(text);
        FUZZ_CHECK(bytes && fields[i] == '"' + *bytes + '"', "a text is written as iconv writes it");
    }

    const ReadResult read = readRouteFile(written.bytes);
    FUZZ_CHECK(!read.error, "the written file reads");
    FUZZ_CHECK(read.fieldsEnd == written.bytes.size() - 2, "every byte but the last line end is a field");

    RouteDocument expected = doc;
    for (int i : touched) {
        const RouteFileSlot& s = layout[i];
        if (s.kind == RouteSlotKind::Cell) {
            Table& t = expected.table(s.table, s.oncoming);
            t.setCell(s.row, s.col, stored(s, doc.table(s.table, s.oncoming).cell(s.row, s.col)));
        } else {
            valueOf(expected, s) = stored(s, valueOf(doc, s));
        }
    }
    // The untouched blank values are stored the same way (the Handle "０" as "0", an empty number cell as "0").
    for (const RouteFileSlot& s : layout)
        if (s.kind == RouteSlotKind::Basic && s.type != RouteFieldType::Text)
            expected.basic[s.basicField] = stored(s, doc.basic[s.basicField]);
    for (const RouteFileSlot& s : layout)
        if (s.kind == RouteSlotKind::Cell && s.type == RouteFieldType::Whole) {
            Table& t = expected.table(s.table, s.oncoming);
            if (t.cell(s.row, s.col).isEmpty())
                t.setCell(s.row, s.col, u"0"_s);
        }
    if (!read.document.sameContent(expected)) {
        // Name the first value that came back different.
        auto show = [](const QString& t) {
            QString o;
            for (QChar c : t)
                o += c.unicode() >= 0x20 && c.unicode() < 0x7f ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            return o;
        };
        RouteDocument got = read.document;
        for (const RouteFileSlot& s : layout) {
            if (s.kind == RouteSlotKind::Banner)
                continue;
            const QString a = s.kind == RouteSlotKind::Cell ? expected.table(s.table, s.oncoming).cell(s.row, s.col)
                                                            : valueOf(expected, s);
            const QString b = s.kind == RouteSlotKind::Cell ? got.table(s.table, s.oncoming).cell(s.row, s.col)
                                                            : valueOf(got, s);
            if (a != b)
                fprintf(stderr, "line %d field %d: expected \"%s\", read \"%s\"\n", s.line, s.field,
                        qPrintable(show(a)), qPrintable(show(b)));
        }
    }
    FUZZ_CHECK(read.document.sameContent(expected), "the file reads back to the document");
    return 0;
}
