#pragma once

// The RouteFile: the 315-line comma-separated Shift-JIS file that holds one
// RouteDocument. Writing and reading are pure functions of their input; nothing here touches the
// editor's controls, so the editor, the command-line tool and the tests share them.
//
// Writing refuses what the format cannot hold instead of changing it: a text with a double quote,
// a carriage return, a line feed or a character without a code in code page 932; a whole number
// outside 32 bits; a Handle that is not a number; a real that is too large for a double.
// Reading refuses what is not a route file: a UTF-8 or UTF-16 byte-order mark, bytes that are not
// Shift-JIS, a quote that is not closed on its line, characters after a closing quote, a file that
// ends before the last field, a BasicSettings real that is not a number.

#include "document/route_document.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace velmora {

constexpr int kRouteFileLines = 315;
constexpr int kRouteFileFields = 7879;

// ---------------------------------------------------------------------------------------------
// The layout: every field of the file, in order.

enum class RouteSlotKind { Banner, Basic, RunningSound, Cell };
// How a field is written: Text quoted, Whole as a 32-bit integer, Real and Handle as a real.
enum class RouteFieldType { Text, Whole, Real, Handle };

// One field of the file: where it stands and which value of the document it holds.
struct RouteFileSlot {
    RouteSlotKind kind = RouteSlotKind::Banner;
    RouteFieldType type = RouteFieldType::Text;
    int line = 0;                          // 1-based line of a written file
    int field = 0;                         // 1-based field within that line
    QString banner;                        // Banner: its fixed text
    int basicField = -1;                   // Basic: a BasicField
    int oncoming = 0;                      // RunningSound, and Cell of an OncomingTable: k = 0..8
    TableKind table = TableKind::Oncoming; // Cell
    int row = 0;                           // Cell: data row 1..N (the ID is row - 1 for the RouteDataTable)
    int col = 0;                           // Cell: column 1..C-1
};

// The kRouteFileFields slots in file order; slot i is field i of the file.
const QList<RouteFileSlot>& routeFileSlots();

// The Japanese name of the value of a slot, as messages use it:
//   基本初期設定の「加速度」 / 対向併走車「併走車1」の走行音 / 対向併走車「対向車1」ID 3 の「速度」 /
//   駅初期設定 ID 3 の「駅名」 / 背景初期設定（近景）ID 7 の「背景名」 / 路線データ入力 ID 0 の「駅名」 /
//   見出し「線路初期設定」.
// With a document, a column is named by the header the grid shows (the station names of the
// OncomingTables after a load); without one, by its set-up header ("駅1" for station column 9).
QString routeSlotPlace(const RouteFileSlot& slot, const RouteDocument* doc = nullptr);
// The section a table stands in, as place names say it: "駅初期設定", "背景初期設定（近景）", …
QString routeSectionName(TableKind kind);

// ---------------------------------------------------------------------------------------------
// Errors.

enum class RouteFileErrorKind {
    // Writing: the document holds a value that the file cannot store.
    QuoteInText,          // a text holds a double quote
    CarriageReturnInText, // a text holds a carriage return
    LineFeedInText,       // a text holds a line feed
    Unencodable,          // a text holds a character without a code in code page 932
    WholeOutOfRange,      // the whole value of a number cell lies outside the signed 32 bits
    RealOutOfRange,       // a BasicSettings number is too large for a double
    HandleNotNumber,      // the Handle text is not a number after narrowing (the empty text included)
    // Reading: the bytes are not a route file.
    CannotOpen,         // the file cannot be opened
    IsDirectory,        // the path names a folder
    ReadFailed,         // reading the file failed half-way
    Utf8Bom,            // the file starts with a UTF-8 byte-order mark
    Utf16Bom,           // the file starts with a UTF-16 byte-order mark
    InvalidBytes,       // bytes that are not Shift-JIS (code page 932)
    TruncatedCharacter, // the file ends in the first byte of a double-byte character
    UnterminatedQuote,  // a quoted text is not closed before its line ends
    TextAfterQuote,     // characters between a closing quote and the next comma or line end
    TruncatedFile,      // the file ends before the last field of the 315 lines (or inside a quoted text)
    RealNotNumber,      // a BasicSettings real (not Handle) is not a number
    // Saving the written bytes.
    CannotWrite, // the file cannot be created, written or committed
};

// Why a document cannot be written or bytes are no route file, and where.
struct RouteFileError {
    RouteFileErrorKind kind = RouteFileErrorKind::InvalidBytes;
    // 1-based line of the file and 1-based field within that line; 0 when the problem is not tied
    // to a field (a file that cannot be opened). Reading: of the file read. Writing: of the file that
    // would be written (the layout of routeFileSlots()).
    int line = 0;
    int field = 0;
    qint64 byteOffset = -1; // reading: offset of the offending byte or of the field; -1 when none
    int slot = -1;          // index into routeFileSlots() of the value concerned; -1 when none
    QString place;          // routeSlotPlace of that slot (or the file path), for the editor to point at
    QString offending;      // the offending character, value or bytes ("\"", "1e10", "0x85 0x40")
    // One Japanese message that says what failed and where (by place name, not by line), e.g.
    // 駅初期設定 ID 3 の「駅名」に保存できない文字「"」があります
    QString message;

    bool isReadError() const;
    // The message for a message box: for reading errors followed by the line and field of the file,
    // e.g. "... (24 行目、1 番目の項目)".
    QString text() const;
};

// ---------------------------------------------------------------------------------------------
// Writing.

// The bytes of a route file, or why the document cannot be written.
struct WriteResult {
    QByteArray bytes; // the whole file; empty when error is set
    std::optional<RouteFileError> error;
};

// The RouteFile of a document; pure. doc.basic holds the texts as the controls show them:
// Real fields are written as formatReal(numberOfText(text)), Handle as formatReal(handleValue(text)),
// the Whole columns of the tables as wholeValue(text), texts quoted as they are. The first refusal
// in file order is returned as error.
WriteResult writeRouteFile(const RouteDocument& doc);

// Every refusal of writeRouteFile, in file order (at most one per value); empty when the document
// can be written. Judged by the writer's own rules without building the bytes.
QList<RouteFileError> routeFileProblems(const RouteDocument& doc);

// Why a text cannot stand in the table cell of slot (an index into routeFileSlots()), by the
// writer's own rules and with its message naming the cell; nullopt when it can.
std::optional<RouteFileError> cellValueProblem(const RouteDocument& doc, int slot, const QString& text);

// Writes the document to path through QSaveFile: either the whole new file replaces the old one or
// nothing changes. nullopt on success.
std::optional<RouteFileError> saveRouteFile(const RouteDocument& doc, const QString& path);
// The same for bytes already made by writeRouteFile.
std::optional<RouteFileError> saveRouteFileBytes(const QByteArray& bytes, const QString& path);

// ---------------------------------------------------------------------------------------------
// Reading.

// The document read from a route file (a buffer for the editor to apply), or why it cannot be read.
struct ReadResult {
    // RouteDocument::blank() with every saved value replaced by the one read: BasicSettings reals as
    // formatReal of the number read, every other field as its text (Handle and the Whole cells as
    // the text in the file: a stored 120 gives "120"). When error is set: RouteDocument::blank().
    RouteDocument document;
    std::optional<RouteFileError> error;
    qint64 fieldsEnd = 0; // offset just behind the last field read (bytes after it were not looked at)
    qint64 bytesRead = 0; // bytes taken from the input (the path variant reads only what it needs)
    QByteArray bytes;     // those bytes
};

// Reads exactly the fields of the 315 lines and ignores everything after them. Fields are separated
// by commas and line ends (CR LF, LF or CR alike; empty lines are skipped), so the same fields with
// other line breaks give the same document. Blanks around a field are dropped.
ReadResult readRouteFile(const QByteArray& bytes);
// The same from a file, read in blocks as far as the fields go.
ReadResult readRouteFile(const QString& path);

} // namespace velmora
