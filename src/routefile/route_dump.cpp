/*
 * Turns a route document into a JSON dump, reads such a dump back, and compares two documents
 * under the dump's rules. dumpRoute writes the format key, the basic settings, each oncoming table
 * with its running sound and rows, then the plain tables, all through JsonWriter so keys keep this
 * order. A value the file stores as empty is left out, and a row with nothing kept is left out
 * whole. Undumper starts from a blank document with every value cleared, so left-out values read
 * back empty. It then fills the document key by key and stops at the first unknown key or
 * non-string value. sameDump treats two documents as equal when they differ only in values this
 * rule drops.
 */
#include "routefile/route_dump.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// Undumping demands this exact text under "format", so a dump whose format text differs is refused
// before any table is read.
const QString kFormat = u"velmora-route dump 1"_s;
const QString kOncomingKey = u"OncomingTables"_s;
const QString kBasicKey = u"BasicSettings"_s;

// The tables without the oncoming split. The dump writes them in this order after the oncoming
// tables; undumping finds them by their tableInfo names in any order.
constexpr TableKind kPlainTables[] = {TableKind::Track, TableKind::Station, TableKind::NearScenery,
                                      TableKind::FarScenery, TableKind::RouteData};

// Dump row IDs: table row r (row 0 holds headers) gets ID r - 1 + firstId. So route-data row 1 is
// "0", and track row 1 is "1".
int firstId(TableKind kind) {
    return kind == TableKind::RouteData ? 0 : 1;
}

// True when the file stores the value exactly as it stores an empty one.
bool holdsNothing(const QString& text, bool number) {
    // For example, "0" in a whole-number column is dropped while "0" in a text column is kept.
    // "0.0" or "00" are kept everywhere, since only the exact text "0" matches.
    return text.isEmpty() || (number && text == u"0");
}

bool isNumberField(int field) {
    return basicFieldInfo(field).kind == FieldKind::Real;
}

// JSON text with keys in the order given (QJsonDocument would sort them).
class JsonWriter {
  public:
    // The caller closes the root object before taking the text; take only adds the final newline.
    QByteArray take() { return out_ + '\n'; }

    // first_ is reset so the first item inside the new object gets no leading comma.
    void open(const QString& key) {
        item(key);
        out_ += '{';
        ++depth_;
        first_ = true;
    }
    // An object with no items stays "{}" on one line. Setting first_ to false makes the next
    // sibling get its comma.
    void close() {
        --depth_;
        if (!first_) newLine();
        out_ += '}';
        first_ = false;
    }
    void value(const QString& key, const QString& text) {
        item(key);
        string(text);
    }
    // The top-level object has no key.
    void openRoot() {
        out_ += '{';
        ++depth_;
        first_ = true;
    }

  private:
    void newLine() {
        out_ += '\n';
        // Two spaces of indent per open object.
        out_ += QByteArray(2 * depth_, ' ');
    }
    void item(const QString& key) {
        if (!first_) out_ += ',';
        first_ = false;
        newLine();
        string(key);
        out_ += ": ";
    }
    void string(const QString& text) {
        out_ += '"';
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            switch (c) {
            case u'"':
                out_ += "\\\"";
                break;
            case u'\\':
                out_ += "\\\\";
                break;
            case u'\n':
                out_ += "\\n";
                break;
            case u'\r':
                out_ += "\\r";
                break;
            case u'\t':
                out_ += "\\t";
                break;
            default:
                if (c < 0x20 || QChar::isSurrogate(c)) {
                    // Control characters, and surrogates so that even a broken pair survives.
                    out_ += "\\u" + QByteArray::number(c, 16).rightJustified(4, '0');
                } else {
                    // Each UTF-16 unit that is not a surrogate is encoded on its own; surrogates
                    // took the branch above.
                    out_ += QString(ch).toUtf8();
                }
            }
        }
        out_ += '"';
    }

    QByteArray out_;
    int depth_ = 0;
    bool first_ = true;
};

// Row 0 and column 0 are skipped, so headers are never written. The row object opens only at the
// row's first kept value, so a row with nothing kept leaves no key.
void dumpRows(JsonWriter& w, const Table& t, TableKind kind) {
    for (int r = 1; r < t.rows(); ++r) {
        bool opened = false;
        for (int c = 1; c < t.cols(); ++c) {
            const QString& text = t.cell(r, c);
            if (holdsNothing(text, columnKind(kind, c) == ColumnKind::Whole)) continue;
            if (!opened) {
                w.open(QString::number(r - 1 + firstId(kind)));
                opened = true;
            }
            w.value(columnHeader(kind, c), text);
        }
        if (opened) w.close();
    }
}

// Reads a dump into a document; the first mistake stops it.
class Undumper {
  public:
    explicit Undumper(const QByteArray& json) : json_(json) {}

    // Every value is cleared before parsing. A value the dump omitted, such as a number "0",
    // therefore reads back as empty, which sameDump counts as the same.
    UndumpResult run() {
        result_.document = RouteDocument::blank();
        RouteDocument& doc = result_.document;
        doc.basic.fill(QString());
        doc.runningSound.fill(QString());
        for (int k = 0; k < kOncomingTables; ++k)
            clearCells(doc.oncoming[k]);
        for (TableKind kind : kPlainTables)
            clearCells(doc.table(kind));

        QJsonParseError parseError;
        const QJsonDocument d = QJsonDocument::fromJson(json_, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return fail(u"JSON として読めません: %1"_s.arg(parseError.errorString()), parseError.offset);
        if (!d.isObject()) return fail(u"JSON の一番外側がオブジェクトではありません"_s);
        const QJsonObject root = d.object();
        // A missing "format" key reads as an empty string here and fails the same way as a wrong
        // one.
        if (root.value(u"format"_s).toString() != kFormat)
            return fail(u"「format」が「%1」ではありません"_s.arg(kFormat), -1, u"format"_s);
        // QJsonObject keeps its keys sorted, so the first mistake reported is the first in key
        // order, not in text order.
        for (auto it = root.begin(); it != root.end(); ++it) {
            const QString& key = it.key();
            if (key == u"format") continue;
            if (!it->isObject()) return fail(u"「%1」がオブジェクトではありません"_s.arg(key), -1, key);
            const QJsonObject o = it->toObject();
            bool ok = false;
            if (key == kBasicKey)
                ok = basic(o);
            else if (key == kOncomingKey)
                ok = oncoming(o);
            else {
                ok = false;
                bool known = false;
                for (TableKind kind : kPlainTables)
                    if (key == tableInfo(kind).name) {
                        known = true;
                        ok = rows(o, doc.table(kind), kind, key);
                    }
                if (!known) return fail(u"「%1」という表はありません"_s.arg(key), -1, key);
            }
            // A false result means fail has already filled result_ with the message, the line and
            // a blank document.
            if (!ok) return result_;
        }
        return result_;
    }

  private:
    static void clearCells(Table& t) {
        for (int r = 1; r < t.rows(); ++r)
            for (int c = 1; c < t.cols(); ++c)
                t.setCell(r, c, QString());
    }

    // The line of the first occurrence of a key in the JSON text, as a pointer for the user.
    int lineOfKey(const QString& key) const {
        // The key is searched anywhere in the text, quotes included. A key that occurs twice, or
        // also as a value, points to its first occurrence, and 0 means not found.
        const qsizetype at = json_.indexOf('"' + key.toUtf8() + '"');
        return at < 0 ? 0 : int(json_.left(at).count('\n')) + 1;
    }

    // A parse offset is preferred over a key when giving the line. The document is reset to blank
    // so a failed read never returns part of a route. fail returns result_ so run can return it
    // directly, while the helpers call it and return false.
    UndumpResult fail(const QString& message, qint64 offset = -1, const QString& key = {}) {
        result_.error = message;
        if (offset >= 0)
            result_.line = int(json_.left(offset).count('\n')) + 1;
        else if (!key.isEmpty())
            result_.line = lineOfKey(key);
        result_.document = RouteDocument::blank();
        return result_;
    }

    bool text(const QJsonValue& v, const QString& where, const QString& key, QString* out) {
        if (!v.isString()) {
            fail(u"%1の値が文字列ではありません"_s.arg(where), -1, key);
            return false;
        }
        *out = v.toString();
        return true;
    }

    bool basic(const QJsonObject& o) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            // If two fields share a name the last one wins; -1 when the key names no field.
            int field = -1;
            for (int f = 0; f < BasicFieldCount; ++f)
                if (basicFieldInfo(f).name == it.key()) field = f;
            if (field < 0) {
                fail(u"「%1」に「%2」という項目はありません"_s.arg(kBasicKey, it.key()), -1, it.key());
                return false;
            }
            if (!text(*it, u"「%1」の「%2」"_s.arg(kBasicKey, it.key()), it.key(),
                      &result_.document.basic[field]))
                return false;
        }
        return true;
    }

    bool oncoming(const QJsonObject& o) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            int k = -1;
            for (int i = 0; i < kOncomingTables; ++i)
                if (oncomingCaption(i) == it.key()) k = i;
            if (k < 0 || !it->isObject()) {
                fail(k < 0 ? u"「%1」に「%2」という表はありません"_s.arg(kOncomingKey, it.key())
                           : u"「%1」の「%2」がオブジェクトではありません"_s.arg(kOncomingKey, it.key()),
                     -1, it.key());
                return false;
            }
            const QJsonObject table = it->toObject();
            for (auto t = table.begin(); t != table.end(); ++t) {
                const QString where = u"「%1」の「%2」"_s.arg(kOncomingKey, it.key());
                // Only "RunningSound" and an object-valued "rows" are accepted. A "rows" that is
                // not an object falls through to the same error as an unknown key.
                if (t.key() == u"RunningSound") {
                    if (!text(*t, where + u"の「RunningSound」"_s, t.key(),
                              &result_.document.runningSound[k]))
                        return false;
                } else if (t.key() == u"rows" && t->isObject()) {
                    if (!rows(t->toObject(), result_.document.oncoming[k], TableKind::Oncoming, where))
                        return false;
                } else {
                    fail(u"%1に「%2」は使えません（RunningSound と rows だけです）"_s.arg(where, t.key()), -1,
                         t.key());
                    return false;
                }
            }
        }
        return true;
    }

    // The ID must be the canonical integer text: "01" or "+1" parse but differ from
    // QString::number(id), so they are refused. For route data, ID "0" gives r = 1, and r must
    // stay below t.rows().
    bool rows(const QJsonObject& o, Table& t, TableKind kind, const QString& where) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool isNumber = false;
            const int id = it.key().toInt(&isNumber);
            const int r = id + 1 - firstId(kind);
            if (!isNumber || it.key() != QString::number(id) || r < 1 || r >= t.rows()) {
                fail(u"%1に ID「%2」の行はありません"_s.arg(where, it.key()), -1, it.key());
                return false;
            }
            if (!it->isObject()) {
                fail(u"%1の ID %2 がオブジェクトではありません"_s.arg(where, it.key()), -1, it.key());
                return false;
            }
            const QJsonObject cells = it->toObject();
            for (auto c = cells.begin(); c != cells.end(); ++c) {
                int col = -1;
                for (int j = 1; j < t.cols(); ++j)
                    if (columnHeader(kind, j) == c.key()) col = j;
                if (col < 0) {
                    fail(u"%1に「%2」という列はありません"_s.arg(where, c.key()), -1, c.key());
                    return false;
                }
                QString value;
                if (!text(*c, u"%1 ID %2 の「%3」"_s.arg(where, it.key(), c.key()), c.key(), &value))
                    return false;
                // Any string is stored as it stands; it is not checked against the column's kind.
                t.setCell(r, col, value);
            }
        }
        return true;
    }

    // Only a reference is held, so the byte array must outlive the Undumper; undumpRoute keeps it
    // alive for the whole run.
    const QByteArray& json_;
    UndumpResult result_;
};

} // namespace

QByteArray dumpRoute(const RouteDocument& doc) {
    JsonWriter w;
    w.openRoot();
    w.value(u"format"_s, kFormat);
    // Basic fields are always written in field order, and only those not holding nothing.
    w.open(kBasicKey);
    for (int f = 0; f < BasicFieldCount; ++f)
        if (!holdsNothing(doc.basic[f], isNumberField(f))) w.value(basicFieldInfo(f).name, doc.basic[f]);
    w.close();
    w.open(kOncomingKey);
    for (int k = 0; k < kOncomingTables; ++k) {
        w.open(oncomingCaption(k));
        // RunningSound is written only when non-empty, but "rows" is always written, as "{}" if
        // every row is empty.
        if (!doc.runningSound[k].isEmpty()) w.value(u"RunningSound"_s, doc.runningSound[k]);
        w.open(u"rows"_s);
        dumpRows(w, doc.oncoming[k], TableKind::Oncoming);
        w.close();
        w.close();
    }
    w.close();
    for (TableKind kind : kPlainTables) {
        w.open(tableInfo(kind).name);
        dumpRows(w, doc.table(kind), kind);
        w.close();
    }
    w.close();
    return w.take();
}

bool sameDump(const RouteDocument& a, const RouteDocument& b) {
    // Value by value under the dump's own rule; tables that still share their cells are equal
    // without a look at them, and only the cells that differ as texts are looked at again.
    auto sameValue = [](const QString& x, const QString& y, bool number) {
        return x == y || (holdsNothing(x, number) && holdsNothing(y, number));
    };
    for (int f = 0; f < BasicFieldCount; ++f)
        if (!sameValue(a.basic[f], b.basic[f], isNumberField(f)))
            return false;
    // Running sounds are compared as plain texts; the dump drops only empty ones, so this matches
    // its rule.
    if (a.runningSound != b.runningSound)
        return false;
    auto sameRows = [&](const Table& x, const Table& y, TableKind kind) {
        // Tables of different sizes count as different, even if the extra cells are empty.
        if (x.rows() != y.rows() || x.cols() != y.cols())
            return false;
        bool same = true;
        x.forEachDifference(y, [&](int r, int c) {
            // Differences in the header row or column are ignored, since the dump never writes
            // them.
            same = same && (r == 0 || c == 0 ||
                            sameValue(x.cell(r, c), y.cell(r, c), columnKind(kind, c) == ColumnKind::Whole));
        });
        return same;
    };
    for (int k = 0; k < kOncomingTables; ++k)
        if (!sameRows(a.oncoming[k], b.oncoming[k], TableKind::Oncoming))
            return false;
    for (TableKind kind : kPlainTables)
        if (!sameRows(a.table(kind), b.table(kind), kind))
            return false;
    return true;
}

UndumpResult undumpRoute(const QByteArray& json) {
    // The temporary Undumper lives until run returns, so its reference to json stays valid.
    return Undumper(json).run();
}

} // namespace velmora
