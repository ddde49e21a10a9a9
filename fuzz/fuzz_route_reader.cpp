// The route-file reader on arbitrary bytes: it never crashes, reads the same from bytes and from a
// file, names the place of every refusal, and what it accepts writes back to a fixed point.
#include "fuzz_common.h"

#include "routefile/route_file.h"

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReadResult read = readRouteFile(bytes);
    FUZZ_CHECK(read.fieldsEnd >= 0 && read.fieldsEnd <= bytes.size(), "fieldsEnd inside the input");

    // The path variant reads in blocks; it must come to the same result.
    const QString path = fuzz::scratch() + QStringLiteral("/route.csv");
    FUZZ_CHECK(fuzz::writeFile(path, bytes), "scratch file written");
    const ReadResult fromFile = readRouteFile(path);
    FUZZ_CHECK(bool(read.error) == bool(fromFile.error), "bytes and file agree on success");

    if (read.error) {
        const RouteFileError& e = *read.error;
        FUZZ_CHECK(e.isReadError(), "a read error");
        FUZZ_CHECK(!e.message.isEmpty() && !e.text().isEmpty(), "a refusal has a message");
        FUZZ_CHECK(e.line >= 1 && e.field >= 1, "a refusal of bytes names its line and field");
        FUZZ_CHECK(e.kind == fromFile.error->kind && e.line == fromFile.error->line &&
                       e.field == fromFile.error->field,
                   "bytes and file refuse alike");
        FUZZ_CHECK(read.document.sameContent(RouteDocument::blank()), "a refused file gives the blank document");
        return 0;
    }
    FUZZ_CHECK(read.document.sameContent(fromFile.document), "bytes and file read the same document");

    // What was read either writes (and that file reads back to the same bytes) or is refused with a place.
    const WriteResult written = writeRouteFile(read.document);
    if (written.error) {
        FUZZ_CHECK(written.error->slot >= 0 && !written.error->place.isEmpty(), "a write refusal names its place");
        return 0;
    }
    const ReadResult again = readRouteFile(written.bytes);
    FUZZ_CHECK(!again.error, "a written file reads");
    FUZZ_CHECK(again.fieldsEnd == written.bytes.size() - 2, "the written file is read up to its last line end");
    const WriteResult twice = writeRouteFile(again.document);
    FUZZ_CHECK(!twice.error && twice.bytes == written.bytes, "write(read(write(x))) == write(x)");
    return 0;
}
