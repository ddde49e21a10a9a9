#pragma once

// A route as UTF-8 JSON, for version control and line-by-line comparison, and back.
//
// The dump holds the values of the document in file order, one value per line:
//
//   {
//     "format": "velmora-route dump 1",
//     "BasicSettings": { "RouteFolder": "...", ... },         keys: the field names
//     "OncomingTables": {
//       "対向車1": { "RunningSound": "...", "rows": { "1": { "列車名": "...", ... } } }, ...
//     },
//     "TrackTable": { "1": { "線路名": "...", ... } }, ...     rows by ID, columns by header
//     "RouteDataTable": { "0": { "着時": "10", ... } }
//   }
//
// Every value is a JSON string, the text the editor holds. Left out are the values that hold
// nothing: empty texts, and "0" in a number column or a number field (other than the Handle), which
// the route file stores exactly as it stores an empty one. Rows without values are left out; tables
// are always present. The station columns of the oncoming tables are keyed "1" to "36".
//
// Undumping starts from an empty document and sets the values the dump holds, so writing the result
// gives the same route file as writing the dumped document: a file that normalize leaves unchanged
// comes back byte for byte.

#include "document/route_document.h"

#include <QByteArray>
#include <QString>

namespace velmora {

QByteArray dumpRoute(const RouteDocument& doc);

struct UndumpResult {
    RouteDocument document; // RouteDocument::blank() with every value replaced by the dump's
    QString error;          // empty on success
    int line = 0;           // 1-based line of the JSON text the error concerns; 0 when none
};

// Refuses a text that is not JSON, a key that names no field, table, row or column, and a value
// that is not a string.
UndumpResult undumpRoute(const QByteArray& json);

// The two routes have the same dump (a number column's "0" and an empty cell are one value, as
// in the file), found without writing either.
bool sameDump(const RouteDocument& a, const RouteDocument& b);

} // namespace velmora
