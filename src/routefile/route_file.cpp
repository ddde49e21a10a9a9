/*
 * Reads and writes the route file, a fixed layout of comma-separated fields in code page 932 with
 * CRLF line ends, which buildSlots builds once and routeFileSlots shares. Writer walks that layout
 * over a document and either produces the bytes or, as Writer<false>, only collects the values the
 * format cannot hold. Reader walks the same layout over a ByteSource, decodes each field into a
 * blank document and stops at the first bad byte, quote or missing field. Both sides report
 * RouteFileError values, whose place text comes from routeSlotPlace. Saving goes through
 * QSaveFile, so the target is replaced only after every byte is written and committed.
 */
#include "routefile/route_file.h"

#include "routefile/cp932.h"
#include "routefile/file_problem.h"
#include "routefile/numbers.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// Banner texts are written as quoted one-field lines. The reader decodes banner fields but never
// compares them with these texts.
const QString kSeparator = u"〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓"_s;
const QString kDataMark = u"▼▼▼▼▼▼"_s;

// Slots are listed in file order, and each one records its file line and its 1-based position on
// that line. Row 0 and column 0 of a table are never written: rows start at 1, and each row line
// holds columns 1 to cols-1.
QList<RouteFileSlot> buildSlots() {
    QList<RouteFileSlot> layout;
    layout.reserve(kRouteFileFields);
    int line = 0;
    int field = 0;
    auto newLine = [&] {
        ++line;
        field = 0;
    };
    // Field numbers restart at 1 after each newLine, so the first slot on a line has field 1.
    auto add = [&](RouteFileSlot s) {
        s.line = line;
        s.field = ++field;
        layout.append(s);
    };
    auto banner = [&](const QString& text) {
        newLine();
        RouteFileSlot s;
        s.kind = RouteSlotKind::Banner;
        s.banner = text;
        add(s);
    };
    auto row = [&](TableKind kind, int k, int r) {
        newLine();
        const int cols = tableInfo(kind).cols;
        for (int c = 1; c < cols; ++c) {
            RouteFileSlot s;
            s.kind = RouteSlotKind::Cell;
            // Whole columns are written as bare integers and every other column as quoted text.
            s.type = columnKind(kind, c) == ColumnKind::Whole ? RouteFieldType::Whole : RouteFieldType::Text;
            s.table = kind;
            s.oncoming = k;
            s.row = r;
            s.col = c;
            add(s);
        }
    };
    // A section is a separator, a title and a data mark, each on its own line, followed by one
    // line for each row from 1 to rows-1.
    auto section = [&](const QString& title, TableKind kind) {
        banner(kSeparator);
        banner(title);
        banner(kDataMark);
        for (int r = 1; r < tableInfo(kind).rows; ++r)
            row(kind, 0, r);
    };

    banner(u"基本初期設定"_s);
    banner(kDataMark);
    // A new file line starts whenever basicFieldInfo's line changes, so consecutive fields with
    // the same line share one line. The assert below holds only if those line numbers rise by
    // exactly one and match the file's line count.
    int basicLine = 0;
    for (int f = 0; f < BasicFieldCount; ++f) {
        const BasicFieldInfo& info = basicFieldInfo(f);
        if (info.line != basicLine) {
            newLine();
            basicLine = info.line;
        }
        Q_ASSERT(line == info.line);
        RouteFileSlot s;
        s.kind = RouteSlotKind::Basic;
        s.basicField = f;
        // Real and Handle fields are written as numbers; every other basic field is written as
        // quoted text.
        s.type = info.kind == FieldKind::Real     ? RouteFieldType::Real
                 : info.kind == FieldKind::Handle ? RouteFieldType::Handle
                                                  : RouteFieldType::Text;
        add(s);
    }
    banner(kSeparator);
    banner(u"対向併走車初期設定"_s);
    banner(kDataMark);
    // Each oncoming table has its banner, a line holding only its running sound, and then exactly
    // ten row lines. The row count is fixed at ten here, unlike the sections, which take theirs
    // from tableInfo.
    for (int k = 0; k < kOncomingTables; ++k) {
        banner(u"対向併走車"_s);
        newLine();
        RouteFileSlot s;
        s.kind = RouteSlotKind::RunningSound;
        s.oncoming = k;
        add(s);
        for (int r = 1; r <= 10; ++r)
            row(TableKind::Oncoming, k, r);
    }
    section(u"線路初期設定"_s, TableKind::Track);
    section(u"駅初期設定"_s, TableKind::Station);
    section(u"背景初期設定"_s, TableKind::NearScenery);
    // Near and far scenery share this title. Only routeSectionName tells them apart in messages.
    section(u"背景初期設定"_s, TableKind::FarScenery);
    section(u"路線データ入力"_s, TableKind::RouteData);
    // These asserts tie the layout to kRouteFileLines and kRouteFileFields. Any change to a
    // table's size or to the basic fields must keep those constants in step.
    Q_ASSERT(line == kRouteFileLines);
    Q_ASSERT(layout.size() == kRouteFileFields);
    return layout;
}

// Takes the column name from the document's header row (row 0) when there is one. For an oncoming
// station column (col 9 on), a header equal to its default number is treated as unnamed: col 12
// with header "4" gives "駅4".
QString columnName(const RouteFileSlot& slot, const RouteDocument* doc) {
    const bool stationColumn = slot.table == TableKind::Oncoming && slot.col >= 9;
    if (doc) {
        const QString shown = doc->table(slot.table, slot.oncoming).cell(0, slot.col);
        if (!shown.isEmpty() && !(stationColumn && shown == QString::number(slot.col - 8))) return shown;
    }
    return stationColumn ? u"駅%1"_s.arg(slot.col - 8) : columnHeader(slot.table, slot.col);
}

// Formats each byte as two upper-case hex digits, separated by spaces: bytes 0x81, 0x0A give "0x81
// 0x0A".
QString hexBytes(const QByteArray& bytes) {
    QStringList parts;
    for (char b : bytes)
        parts << u"0x"_s + QString::number(uint(uchar(b)), 16).rightJustified(2, u'0').toUpper();
    return parts.join(u' ');
}

// Pads to at least four hex digits: 0xE9 gives "U+00E9", and 0x1F600 gives "U+1F600".
QString codePoint(char32_t c) {
    return u"U+"_s + QString::number(uint(c), 16).rightJustified(4, u'0').toUpper();
}

// Goes through a document field by field in file order and finds the values that the format cannot
// hold. Writing (kWrite) builds the file's bytes and stops at the first refusal; judging builds no
// bytes and collects every refusal, for a check. Both run the same code below, so a value is
// refused for the same reason with the same message either way: the judging pass only leaves out
// the output.
template <bool kWrite>
class Writer {
  public:
    explicit Writer(const RouteDocument& doc) : doc_(doc) {}

    // A comma goes before every slot but the first on its line, and CRLF goes after the last slot
    // of each line, including the file's last line. In write mode the loop stops at the first
    // refusal, so the partial output is never returned. In judging mode it goes on, so problems_
    // collects every refusal.
    void run() {
        const QList<RouteFileSlot>& layout = routeFileSlots();
        // The buffer is pre-sized and grown by room(). The truncate at the end cuts off the unused
        // tail.
        if constexpr (kWrite) out_.resize(64 * 1024);
        for (int i = 0; i < layout.size(); ++i) {
            const RouteFileSlot& s = layout[i];
            if (s.field > 1) put(',');
            if (!writeSlot(i, s) && kWrite) break;
            if (i + 1 == layout.size() || layout[i + 1].line != s.line) put("\r\n");
        }
        if constexpr (kWrite) out_.truncate(len_);
    }

    // bytes() gives an empty array whenever any refusal was recorded.
    QByteArray bytes() const { return problems_.isEmpty() ? out_ : QByteArray(); }
    const QList<RouteFileError>& problems() const { return problems_; }

  private:
    // Returns false only after fail() has recorded why the slot's value was refused.
    bool writeSlot(int index, const RouteFileSlot& s) {
        switch (s.kind) {
        case RouteSlotKind::Banner:
            // The banners are the layout's own texts, which the file always holds.
            if constexpr (!kWrite) return true;
            return writeText(index, s, s.banner);
        case RouteSlotKind::RunningSound:
            return writeText(index, s, doc_.runningSound[s.oncoming]);
        case RouteSlotKind::Basic: {
            const QString& text = doc_.basic[s.basicField];
            if (s.type == RouteFieldType::Text) return writeText(index, s, text);
            if (s.type == RouteFieldType::Handle) {
                // handleValue gives no value for text it cannot read as a number. Blank text gets
                // the message asking for a number, and any other text gets the message that quotes
                // it.
                const auto v = handleValue(text);
                if (!v) {
                    const QString place = routeSlotPlace(s, &doc_);
                    fail(index, s, RouteFileErrorKind::HandleNotNumber, text,
                         text.trimmed().isEmpty() ? u"%1が空です。数値を入れてください"_s.arg(place)
                                                  : u"%1の「%2」は数値ではありません"_s.arg(place, text));
                    return false;
                }
                if constexpr (kWrite) put(formatReal(*v).toLatin1());
                return true;
            }
            // Only a result that is infinite or NaN is refused here, because such a value has no
            // number text to write.
            const double v = numberOfText(text);
            if (!std::isfinite(v)) {
                fail(index, s, RouteFileErrorKind::RealOutOfRange, text,
                     u"%1の値「%2」は大きすぎて保存できません"_s.arg(routeSlotPlace(s, &doc_), text));
                return false;
            }
            if constexpr (kWrite) put(formatReal(v).toLatin1());
            return true;
        }
        case RouteSlotKind::Cell:
            return writeCell(index, s, doc_.table(s.table, s.oncoming).cell(s.row, s.col));
        }
        return true;
    }

  public:
    // One cell's value as it would be written into slot s (the text need not be the document's).
    bool writeCell(int index, const RouteFileSlot& s, const QString& text) {
        {
            if (s.type == RouteFieldType::Text) return writeText(index, s, text);
            if (writePlainWhole(text)) return true;
            const auto v = wholeValue(text);
            if (!v) {
                fail(index, s, RouteFileErrorKind::WholeOutOfRange, text,
                     u"%1の値「%2」は整数の範囲（-2147483648～2147483647）を超えています"_s.arg(
                         routeSlotPlace(s, &doc_), text));
                return false;
            }
            if constexpr (kWrite) put(QByteArray::number(*v));
            return true;
        }
    }

  private:
    // Each UTF-16 unit yields at most two bytes, so 2n+2 bytes of room cover the text and both
    // quotes. In judging mode start is null and o is never dereferenced. ASCII passes through
    // unchanged except quote, CR and LF, and other characters go through cp932::codeOf. A code
    // below 0x100 is one byte; any other code is written as its high byte, then its low byte.
    bool writeText(int index, const RouteFileSlot& s, const QString& text) {
        // Written straight into the output: at most two bytes a character and the two quotes.
        const qsizetype n = text.size();
        const char16_t* const p = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype base = len_;
        char* const start = kWrite ? room(2 * n + 2) : nullptr;
        char* o = start;
        if constexpr (kWrite) *o++ = '"';
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = p[i];
            if (c < 0x80) {
                if (c == u'"' || c == u'\r' || c == u'\n') {
                    // Resetting len_ drops the opening quote and any characters already copied for
                    // this field.
                    len_ = base;
                    refuseText(index, s, p, n, i);
                    return false;
                }
                if constexpr (kWrite) *o++ = static_cast<char>(c);
                continue;
            }
            const int code = cp932::codeOf(c);
            if (code < 0) {
                len_ = base;
                refuseText(index, s, p, n, i);
                return false;
            }
            if constexpr (kWrite) {
                if (code < 0x100) {
                    *o++ = static_cast<char>(code);
                } else {
                    *o++ = static_cast<char>(code >> 8);
                    *o++ = static_cast<char>(code & 0xFF);
                }
            }
        }
        if constexpr (kWrite) {
            *o++ = '"';
            len_ = base + (o - start);
        }
        return true;
    }

    // Why the text p[0..n) is refused at p[i]; out of line, so that the loop above stays small.
    Q_NEVER_INLINE void refuseText(int index, const RouteFileSlot& s, const char16_t* p, qsizetype n,
                                   qsizetype i) {
        const char16_t c = p[i];
        if (c == u'"' || c == u'\r' || c == u'\n') {
            const QString place = routeSlotPlace(s, &doc_);
            if (c == u'"')
                fail(index, s, RouteFileErrorKind::QuoteInText, u"\""_s,
                     u"%1に保存できない文字「\"」があります"_s.arg(place));
            else if (c == u'\r')
                fail(index, s, RouteFileErrorKind::CarriageReturnInText, u"\r"_s,
                     u"%1に保存できない改行（CR）があります"_s.arg(place));
            else
                fail(index, s, RouteFileErrorKind::LineFeedInText, u"\n"_s,
                     u"%1に保存できない改行（LF）があります"_s.arg(place));
            return;
        }
        // When the refused unit is the high half of a valid pair, the message names the whole
        // character. A lone surrogate is not printable, so only its code point is shown, for
        // example "U+D800".
        char32_t ch = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
            ch = QChar::surrogateToUcs4(c, p[i + 1]);
        const bool printable = !QChar::isSurrogate(ch);
        const QString shown = printable ? QString::fromUcs4(&ch, 1) : QString();
        fail(index, s, RouteFileErrorKind::Unencodable, shown.isEmpty() ? codePoint(ch) : shown,
             printable ? u"%1に Shift-JIS で保存できない文字「%2」（%3）があります"_s.arg(routeSlotPlace(s, &doc_),
                                                                                      shown, codePoint(ch))
                       : u"%1に Shift-JIS で保存できない文字（%2）があります"_s.arg(routeSlotPlace(s, &doc_),
                                                                                codePoint(ch)));
    }

    // A cell that is empty or holds a plain whole number (no sign, blank, leading zero or point,
    // at most nine digits) is written as it stands: its whole value has the same digits.
    bool writePlainWhole(const QString& text) {
        const qsizetype n = text.size();
        if (n == 0) {
            put('0');
            return true;
        }
        if (n > 9 || (text[0] == u'0' && n > 1)) return false;
        for (QChar c : text)
            if (c < u'0' || c > u'9') return false;
        if constexpr (kWrite) {
            char* o = room(n);
            for (QChar c : text)
                *o++ = char(c.unicode());
            len_ += n;
        }
        return true;
    }

    // Records the slot's file line, field and layout index. The place text uses the document's own
    // column headers.
    void fail(int index, const RouteFileSlot& s, RouteFileErrorKind kind, const QString& offending,
              const QString& message) {
        RouteFileError e;
        e.kind = kind;
        e.line = s.line;
        e.field = s.field;
        e.slot = index;
        e.place = routeSlotPlace(s, &doc_);
        e.offending = offending;
        e.message = message;
        problems_.append(e);
    }

    // A reference only: the document must outlive the Writer.
    const RouteDocument& doc_;
    // Room for at least n more bytes behind the ones written; the bytes are written through the
    // pointer and counted in len_ (one call per field instead of one append per byte).
    char* room(qsizetype n) {
        if (len_ + n > out_.size()) out_.resize(std::max(2 * out_.size(), len_ + n));
        return out_.data() + len_;
    }
    void put(char c) {
        if constexpr (!kWrite) return;
        *room(1) = c;
        ++len_;
    }
    void put(QByteArrayView bytes) {
        if constexpr (!kWrite) return;
        std::memcpy(room(bytes.size()), bytes.data(), size_t(bytes.size()));
        len_ += bytes.size();
    }

    QByteArray out_; // its first len_ bytes are the file written so far
    qsizetype len_ = 0;
    QList<RouteFileError> problems_;
};

// ---------------------------------------------------------------------------------------------
// Reading.

// The input: all bytes at once, or a device read in blocks on demand.
class ByteSource {
  public:
    // With no device, fill never reads, so data_ and size_ cover the whole array from the start.
    explicit ByteSource(const QByteArray& bytes) : buf_(bytes) { sync(); }
    explicit ByteSource(QIODevice* device) : device_(device) {}

    // The byte at pos, -1 behind the end of the input. Called for every byte: the bytes at hand
    // are read inline, the next block only out of line.
    int at(qint64 pos) {
        // data_ is unsigned, so real bytes come back as 0 to 255 and can never be mistaken for the
        // -1 end marker.
        if (pos < size_) return data_[pos];
        return atEnd(pos);
    }
    // Bytes from..to-1, all of which have been reached by at() before.
    QByteArrayView view(qint64 from, qint64 to) const {
        return QByteArrayView(buf_.constData() + from, to - from);
    }
    qint64 loaded() const { return buf_.size(); }
    const QByteArray& bytes() const { return buf_; }
    bool failed() const { return failed_; }
    QString errorString() const { return errorString_; }

  private:
    void sync() {
        data_ = reinterpret_cast<const uchar*>(buf_.constData());
        size_ = buf_.size();
    }
    Q_NEVER_INLINE int atEnd(qint64 pos) { return fill(pos) ? data_[pos] : -1; }
    // Reads 64 KiB blocks until pos is loaded or the device ends. The buffer is shrunk back to
    // what was actually read. A read of 0 bytes ends the input, and a negative read also marks
    // failure and keeps the device's error string. sync() runs afterwards because the resize may
    // have moved the bytes.
    bool fill(qint64 pos) {
        static constexpr qint64 kBlock = 64 * 1024;
        while (device_ && !atEnd_ && pos >= buf_.size()) {
            const qint64 old = buf_.size();
            buf_.resize(old + kBlock);
            const qint64 got = device_->read(buf_.data() + old, kBlock);
            buf_.resize(old + std::max<qint64>(got, 0));
            if (got < 0) {
                failed_ = true;
                errorString_ = device_->errorString();
            }
            if (got <= 0) atEnd_ = true;
        }
        sync();
        return pos < size_;
    }

    QByteArray buf_;
    const uchar* data_ = nullptr; // buf_'s bytes and their number
    qint64 size_ = 0;
    QIODevice* device_ = nullptr;
    bool atEnd_ = false;
    bool failed_ = false;
    QString errorString_;
};

// Reads the fields of the layout in order from a ByteSource into a blank document and stops at the
// first thing that makes the input no route file.
class Reader {
  public:
    // The cache starts with 2048 entries whose key is 0, which no real key can equal.
    explicit Reader(ByteSource& in) : in_(in), shortTexts_(kShortTexts) {}

    // On failure the partly filled document is replaced by a blank one, so callers never get a
    // half-read route. fieldsEnd is where reading stopped. For a device, bytesRead and bytes cover
    // only what was loaded so far, which may not be the whole file.
    ReadResult run() {
        ReadResult result;
        result.document = RouteDocument::blank();
        doc_ = &result.document;
        if (!readAll()) {
            result.document = RouteDocument::blank();
            result.error = error_;
        }
        result.fieldsEnd = pos_;
        result.bytesRead = in_.loaded();
        result.bytes = in_.bytes();
        return result;
    }

  private:
    static bool isBlank(int b) { return b == ' ' || b == '\t'; }
    static bool isLineEnd(int b) { return b == '\r' || b == '\n'; }

    // CRLF counts as one line end, and a lone CR or LF counts as one each, so "\r\r\n" advances
    // two lines.
    void skipLineEnd() {
        if (in_.at(pos_) == '\r' && in_.at(pos_ + 1) == '\n')
            pos_ += 2;
        else
            pos_ += 1;
        ++line_;
        fieldInLine_ = 0;
        atLineStart_ = true;
    }

    bool readAll() {
        // at() returns -1 past the end, so input shorter than a BOM never matches. Slot index -1
        // leaves the error's place empty.
        if (in_.at(0) == 0xEF && in_.at(1) == 0xBB && in_.at(2) == 0xBF)
            return fail(
                RouteFileErrorKind::Utf8Bom, -1, 1, 1, 0, hexBytes(in_.view(0, 3).toByteArray()),
                u"ファイルの先頭に UTF-8 の BOM があります。このファイルは UTF-8 で書かれていて、Shift-JIS ではありません"_s);
        if ((in_.at(0) == 0xFF && in_.at(1) == 0xFE) || (in_.at(0) == 0xFE && in_.at(1) == 0xFF))
            return fail(
                RouteFileErrorKind::Utf16Bom, -1, 1, 1, 0, hexBytes(in_.view(0, 2).toByteArray()),
                u"ファイルの先頭に UTF-16 の BOM があります。このファイルは UTF-16 で書かれていて、Shift-JIS ではありません"_s);
        const QList<RouteFileSlot>& layout = routeFileSlots();
        // Commas and line ends both end a field, and the file's line breaks are never checked
        // against the layout's. Only the order of the fields matters, so a short line simply
        // continues on the next one.
        for (int i = 0; i < layout.size(); ++i) {
            QString text;
            if (!readField(i, layout[i], i + 1 == layout.size(), text)) return false;
            if (!store(i, layout[i], text)) return false;
        }
        return true;
    }

    // Blank lines are skipped only at a line start. A line end directly after a comma instead ends
    // an empty field.
    bool readField(int index, const RouteFileSlot& slot, bool last, QString& text) {
        // Find the start of the field: blanks, and at a line start empty lines, are skipped.
        for (;;) {
            while (isBlank(in_.at(pos_)))
                ++pos_;
            if (atLineStart_ && isLineEnd(in_.at(pos_))) {
                skipLineEnd();
                continue;
            }
            break;
        }
        // Any at() call above may have loaded a block, so a device error is checked here.
        if (in_.failed()) return readFailed(index);
        // A field is missing when the input ends at a line start, or right behind a field that had
        // no delimiter. Input ending just after a comma instead gives one empty field, and the
        // field after it is reported missing.
        if (in_.at(pos_) < 0 && (atLineStart_ || afterLastField_)) {
            const int read = index;
            // Named where the missing field belongs: a field that starts a line of the layout on the
            // line after the last field read, any other one on that last line, after its last field
            // (a file whose last line ends early with its line end is not reported a line late).
            int line = 1, field = 1;
            if (index > 0 && slot.field == 1) {
                line = fieldLine_ + 1;
            } else if (index > 0) {
                line = fieldLine_;
                field = fieldNumber_ + 1;
            }
            return fail(RouteFileErrorKind::TruncatedFile, index, line, field, pos_, QString(),
                        u"ファイルが途中で終わっています。%1がありません（読めた項目 %2 / %3）"_s.arg(
                            routeSlotPlace(slot), QString::number(read), QString::number(kRouteFileFields)));
        }
        // Where this field starts, kept for error messages about it and about anything missing
        // after it.
        atLineStart_ = false;
        afterLastField_ = false;
        ++fieldInLine_;
        fieldLine_ = line_;
        fieldNumber_ = fieldInLine_;
        const qint64 start = pos_;

        // Quoted text has no escape: it runs to the next quote. A line end or the end of input
        // before that quote is an error. At end of input the text is decoded first, so bad bytes
        // inside it are reported before the truncation.
        if (in_.at(pos_) == '"') {
            const qint64 from = pos_ + 1;
            qint64 p = from;
            int b;
            while ((b = in_.at(p)) >= 0 && b != '"' && !isLineEnd(b))
                ++p;
            if (in_.failed()) return readFailed(index);
            if (b != '"') {
                if (b < 0 && !decodeField(index, slot, from, p, text)) return false;
                if (b < 0)
                    return fail(RouteFileErrorKind::TruncatedFile, index, fieldLine_, fieldNumber_, start,
                                QString(),
                                u"ファイルが途中で終わっています。%1の「\"」が閉じられていません"_s.arg(
                                    routeSlotPlace(slot)));
                return fail(RouteFileErrorKind::UnterminatedQuote, index, fieldLine_, fieldNumber_, start,
                            QString(),
                            u"%1の「\"」が行の終わりまでに閉じられていません"_s.arg(routeSlotPlace(slot)));
            }
            if (!decodeField(index, slot, from, p, text)) return false;
            pos_ = p + 1;
            if (last) return true; // whatever follows the last field is not looked at
            const qint64 afterQuote = pos_;
            // Blanks after the closing quote are allowed. Anything else before the comma or line
            // end is refused, and up to 40 of those bytes are shown, decoded leniently.
            while (isBlank(in_.at(pos_)))
                ++pos_;
            b = in_.at(pos_);
            if (b >= 0 && b != ',' && !isLineEnd(b)) {
                qint64 e = pos_;
                while (in_.at(e) >= 0 && in_.at(e) != ',' && !isLineEnd(in_.at(e)) && e - pos_ < 40)
                    ++e;
                QString extra;
                cp932::decodeTo(in_.view(pos_, e), extra);
                return fail(RouteFileErrorKind::TextAfterQuote, index, fieldLine_, fieldNumber_, afterQuote,
                            extra, u"%1の閉じる「\"」の後に余分な文字があります"_s.arg(routeSlotPlace(slot)));
            }
        } else {
            // Unquoted text runs to a comma, line end or end of input. Leading blanks were already
            // skipped, trailing blanks are trimmed, and any quotes inside are kept as text.
            qint64 p = pos_;
            int b;
            while ((b = in_.at(p)) >= 0 && b != ',' && !isLineEnd(b))
                ++p;
            if (in_.failed()) return readFailed(index);
            qint64 end = p;
            while (end > start && isBlank(in_.at(end - 1)))
                --end;
            if (!decodeField(index, slot, start, end, text)) return false;
            pos_ = p;
            if (last) return true;
        }
        // The delimiter behind the field.
        const int b = in_.at(pos_);
        // A line end goes through skipLineEnd, so the next field starts at a line start, where
        // empty lines are skipped.
        if (b == ',') {
            ++pos_;
            afterLastField_ = false;
        } else if (b >= 0) {
            skipLineEnd();
        } else {
            afterLastField_ = true; // the input ends here
        }
        return true;
    }

    // Decode errors carry absolute input offsets, because decodeTo is given from as its base. A
    // lead byte followed by end of input is reported as a truncated character. Otherwise the byte
    // after it, even a quote or comma, is added to the bytes shown as invalid. The message shows
    // the offset counted from 1.
    bool decodeField(int index, const RouteFileSlot& slot, qint64 from, qint64 to, QString& text) {
        if (sharedShortText(from, to, text)) return true;
        cp932::DecodeError e;
        if (cp932::decodeTo(in_.view(from, to), text, &e, from)) return true;
        const QString place = routeSlotPlace(slot);
        if (e.problem == cp932::DecodeProblem::TruncatedCharacter) {
            const int next = in_.at(e.offset + 1);
            if (next < 0)
                return fail(RouteFileErrorKind::TruncatedCharacter, index, fieldLine_, fieldNumber_, e.offset,
                            hexBytes(e.bytes),
                            u"%1でファイルが 2 バイト文字の前半（%2）で終わっています"_s.arg(
                                place, hexBytes(e.bytes)));
            e.bytes.append(char(next));
        }
        return fail(RouteFileErrorKind::InvalidBytes, index, fieldLine_, fieldNumber_, e.offset,
                    hexBytes(e.bytes),
                    u"%1に Shift-JIS として読めないバイト %2 があります（%3 バイト目）"_s.arg(
                        place, hexBytes(e.bytes), QString::number(e.offset + 1)));
    }

    // Short plain-ASCII fields (the numbers, mostly) are read once per distinct value and shared by
    // every cell holding it: a route has thousands of them, and one allocation each was most of
    // the reading time. Code page 932 reads these bytes as the same characters.
    bool sharedShortText(qint64 from, qint64 to, QString& text) {
        // The key packs the length into its low byte and up to seven bytes above it: "10" gives 2
        // | '1'<<8 | '0'<<16. Seven bytes plus the length fit in 64 bits. Empty and non-ASCII
        // texts are not cached.
        const qint64 n = to - from;
        if (n <= 0 || n > 7) return false;
        const QByteArrayView bytes = in_.view(from, to);
        quint64 key = quint64(n);
        for (qint64 i = 0; i < n; ++i) {
            const uchar b = uchar(bytes[i]);
            if (b >= 0x80) return false;
            key |= quint64(b) << (8 * (i + 1));
        }
        // A small cache indexed by the key's hash: a text whose place holds another key is made
        // anew (and takes the place); equal texts are equal strings either way.
        ShortText& slot = shortTexts_[qsizetype((key * 0x9E3779B97F4A7C15ULL) >> (64 - kShortTextBits))];
        // The index is the top 11 bits of the multiplied key, so it is 0 to 2047.
        if (slot.key != key) {
            slot.key = key;
            slot.text = QString::fromLatin1(bytes);
        }
        text = slot.text;
        return true;
    }

    // Banners are dropped. Real fields are parsed and stored in formatReal's form, so the document
    // holds that form rather than the file's spelling. Handle and text fields are stored as read,
    // and Handle fields are not checked on reading.
    bool store(int index, const RouteFileSlot& slot, const QString& text) {
        switch (slot.kind) {
        case RouteSlotKind::Banner:
            break;
        case RouteSlotKind::RunningSound:
            doc_->runningSound[slot.oncoming] = text;
            break;
        case RouteSlotKind::Cell:
            doc_->table(slot.table, slot.oncoming).setCell(slot.row, slot.col, text);
            break;
        case RouteSlotKind::Basic:
            if (slot.type == RouteFieldType::Real) {
                const auto v = parseReal(text);
                if (!v)
                    return fail(RouteFileErrorKind::RealNotNumber, index, fieldLine_, fieldNumber_, -1, text,
                                text.isEmpty()
                                    ? u"%1が空です。数値が必要です"_s.arg(routeSlotPlace(slot))
                                    : u"%1の「%2」は数値ではありません"_s.arg(routeSlotPlace(slot), text));
                doc_->basic[slot.basicField] = formatReal(*v);
            } else {
                doc_->basic[slot.basicField] = text;
            }
            break;
        }
        return true;
    }

    // Names the field after the last one started on the current line as the place where reading
    // broke off.
    bool readFailed(int index) {
        return fail(RouteFileErrorKind::ReadFailed, index, line_, fieldInLine_ + 1, pos_, QString(),
                    u"ファイルを最後まで読めません"_s);
    }

    // Always returns false, so callers can return fail(...) directly. Only the latest error is
    // kept, and reading stops at the first one.
    bool fail(RouteFileErrorKind kind, int index, int line, int field, qint64 offset,
              const QString& offending, const QString& message) {
        RouteFileError e;
        e.kind = kind;
        e.line = line;
        e.field = field;
        e.byteOffset = offset;
        e.slot = index;
        if (index >= 0) e.place = routeSlotPlace(routeFileSlots()[index]);
        e.offending = offending;
        e.message = message;
        error_ = e;
        return false;
    }

    ByteSource& in_;
    static constexpr int kShortTextBits = 11;
    static constexpr qsizetype kShortTexts = qsizetype(1) << kShortTextBits;
    struct ShortText {
        quint64 key = 0; // never a key: a key holds the text's length, 1 to 7
        QString text;
    };
    QList<ShortText> shortTexts_;
    RouteDocument* doc_ = nullptr;
    // pos_ is the next byte to look at, line_ the file's current 1-based line, and fieldInLine_
    // the number of fields started on that line.
    qint64 pos_ = 0;
    int line_ = 1;
    int fieldInLine_ = 0;
    // Line and number of the last field started, used for errors about that field or about the one
    // missing after it.
    int fieldLine_ = 1;
    int fieldNumber_ = 1;
    bool atLineStart_ = true;
    // Set only when the input ended right behind a field, with no comma or line end.
    bool afterLastField_ = false;
    RouteFileError error_;
};

// For errors not tied to a slot: the place holds the file path.
RouteFileError fileError(RouteFileErrorKind kind, const QString& path, const QString& message) {
    RouteFileError e;
    e.kind = kind;
    e.place = path;
    e.message = message;
    return e;
}

} // namespace

// Built on the first call and shared afterwards; C++ initializes the function-local static once.
const QList<RouteFileSlot>& routeFileSlots() {
    static const QList<RouteFileSlot> layout = buildSlots();
    return layout;
}

// Near and far scenery share one banner title in the file. Here they get distinct names for
// messages.
QString routeSectionName(TableKind kind) {
    switch (kind) {
    case TableKind::Oncoming:
        return u"対向併走車"_s;
    case TableKind::Track:
        return u"線路初期設定"_s;
    case TableKind::Station:
        return u"駅初期設定"_s;
    case TableKind::NearScenery:
        return u"背景初期設定（近景）"_s;
    case TableKind::FarScenery:
        return u"背景初期設定（遠景）"_s;
    case TableKind::RouteData:
        return u"路線データ入力"_s;
    }
    return QString();
}

// Route data rows are shown with ID row-1, so row 1 is ID 0, as in the dump; other tables show the
// row number. Without a document, column names are the default headers.
QString routeSlotPlace(const RouteFileSlot& slot, const RouteDocument* doc) {
    switch (slot.kind) {
    case RouteSlotKind::Banner:
        return u"%1 行目の見出し「%2」"_s.arg(QString::number(slot.line), slot.banner);
    case RouteSlotKind::Basic:
        return u"基本初期設定の「%1」"_s.arg(basicFieldInfo(slot.basicField).caption);
    case RouteSlotKind::RunningSound:
        return u"対向併走車「%1」の走行音"_s.arg(oncomingCaption(slot.oncoming));
    case RouteSlotKind::Cell: {
        const int id = slot.table == TableKind::RouteData ? slot.row - 1 : slot.row;
        const QString section = slot.table == TableKind::Oncoming
                                    ? u"対向併走車「%1」"_s.arg(oncomingCaption(slot.oncoming))
                                    : routeSectionName(slot.table);
        // No space is added after a section name ending in a closing bracket.
        const QString gap = section.endsWith(u'）') || section.endsWith(u'」') ? QString() : u" "_s;
        return u"%1%2ID %3 の「%4」"_s.arg(section, gap, QString::number(id), columnName(slot, doc));
    }
    }
    return QString();
}

// These are the kinds raised while opening or reading a file. text() adds a line and field
// position only to these.
bool RouteFileError::isReadError() const {
    switch (kind) {
    case RouteFileErrorKind::CannotOpen:
    case RouteFileErrorKind::IsDirectory:
    case RouteFileErrorKind::ReadFailed:
    case RouteFileErrorKind::Utf8Bom:
    case RouteFileErrorKind::Utf16Bom:
    case RouteFileErrorKind::InvalidBytes:
    case RouteFileErrorKind::TruncatedCharacter:
    case RouteFileErrorKind::UnterminatedQuote:
    case RouteFileErrorKind::TextAfterQuote:
    case RouteFileErrorKind::TruncatedFile:
    case RouteFileErrorKind::RealNotNumber:
        return true;
    default:
        return false;
    }
}

QString RouteFileError::text() const {
    if (!isReadError() || line <= 0) return message;
    return u"%1（%2 行目、%3 番目の項目）"_s.arg(message, QString::number(line), QString::number(field));
}

// Writing stops at the first refusal, so error holds that single problem and bytes stays empty.
WriteResult writeRouteFile(const RouteDocument& doc) {
    Writer<true> w(doc);
    w.run();
    WriteResult r;
    if (!w.problems().isEmpty())
        r.error = w.problems().first();
    else
        r.bytes = w.bytes();
    return r;
}

// An index outside the layout, or one that is not a Cell, gives no problem. The document is only
// read, for its column names in the message.
std::optional<RouteFileError> cellValueProblem(const RouteDocument& doc, int index, const QString& text) {
    if (index < 0 || index >= routeFileSlots().size() || routeFileSlots()[index].kind != RouteSlotKind::Cell)
        return std::nullopt;
    Writer<false> w(doc);
    w.writeCell(index, routeFileSlots()[index], text);
    if (w.problems().isEmpty()) return std::nullopt;
    return w.problems().first();
}

// Banners are not checked in this mode, and every refused value is listed.
QList<RouteFileError> routeFileProblems(const RouteDocument& doc) {
    // Judged without building the bytes: only the values are looked at.
    Writer<false> w(doc);
    w.run();
    return w.problems();
}

// A directory, an existing non-file or a name that is too long is refused before anything is
// opened. Every failure message is built from writeProblem with the byte count. QSaveFile leaves
// the target untouched unless commit succeeds.
std::optional<RouteFileError> saveRouteFileBytes(const QByteArray& bytes, const QString& path) {
    // Only ordinary files are replaced: the temporary file is renamed over the target.
    const QFileInfo target(path);
    if (target.isDir() || (target.exists() && !target.isFile()) || nameTooLong(path))
        return fileError(RouteFileErrorKind::CannotWrite, path,
                         u"保存できません。"_s + fileProblemText(writeProblem(path, bytes.size())));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fileError(RouteFileErrorKind::CannotWrite, path,
                         u"保存できません。"_s + fileProblemText(writeProblem(path, bytes.size())));
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return fileError(RouteFileErrorKind::CannotWrite, path,
                         u"保存できません。"_s + fileProblemText(writeProblem(path, bytes.size())));
    }
    return std::nullopt;
}

// Nothing on disk is touched when the document holds a refused value.
std::optional<RouteFileError> saveRouteFile(const RouteDocument& doc, const QString& path) {
    WriteResult w = writeRouteFile(doc);
    if (w.error) return w.error;
    return saveRouteFileBytes(w.bytes, path);
}

// The whole array is the input, and the result's bytes field is the same array.
ReadResult readRouteFile(const QByteArray& bytes) {
    ByteSource in(bytes);
    return Reader(in).run();
}

// A folder is checked first and gets its own message. After that, the device is read in 64 KiB
// blocks, so a read stops without loading the rest of the file.
ReadResult readRouteFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        ReadResult r;
        r.document = RouteDocument::blank();
        r.error = fileError(RouteFileErrorKind::IsDirectory, path, fileProblemText(FileProblem::IsFolder));
        return r;
    }
    // A named pipe would block the open and a device may never end: only ordinary files are read.
    if (info.exists() && !info.isFile()) {
        ReadResult r;
        r.document = RouteDocument::blank();
        r.error = fileError(RouteFileErrorKind::CannotOpen, path, fileProblemText(FileProblem::NotAFile));
        return r;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReadResult r;
        r.document = RouteDocument::blank();
        r.error = fileError(RouteFileErrorKind::CannotOpen, path, fileProblemText(readProblem(path)));
        return r;
    }
    ByteSource in(&file);
    return Reader(in).run();
}

} // namespace velmora
