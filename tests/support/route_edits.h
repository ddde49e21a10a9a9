#pragma once

// A route written as edits, for tests: "TABLE ROW COL=VALUE", where TABLE is B (a basic field by
// name, no ROW or COL), W (the running sound of oncoming table ROW, no COL), R (the route data, ROW
// is the ID), S (station), K (track), N (near), F (far) or O0..O8 (oncoming).

#include "document/route_document.h"

#include <QString>
#include <QStringList>

namespace velmora::test {

inline bool apply(RouteDocument& doc, const QStringList& edits) {
    for (const QString& e : edits) {
        const qsizetype eq = e.indexOf(u'=');
        const QStringList where = e.left(eq).split(u' ', Qt::SkipEmptyParts);
        const QString value = e.mid(eq + 1);
        const QString t = where.value(0);
        if (t == u"B") {
            int field = -1;
            for (int f = 0; f < BasicFieldCount; ++f)
                if (basicFieldInfo(f).name == where.value(1)) field = f;
            if (field < 0) return false;
            doc.basic[field] = value;
            continue;
        }
        if (t == u"W") {
            doc.runningSound[where.value(1).toInt()] = value;
            continue;
        }
        const int row = where.value(1).toInt();
        const int col = where.value(2).toInt();
        Table* table = nullptr;
        if (t == u"R") table = &doc.routeData;
        if (t == u"S") table = &doc.station;
        if (t == u"K") table = &doc.track;
        if (t == u"N") table = &doc.nearScenery;
        if (t == u"F") table = &doc.farScenery;
        if (t.startsWith(u'O')) table = &doc.oncoming[t.mid(1).toInt()];
        if (!table) return false;
        table->setCell(t == u"R" ? row + 1 : row, col, value);
    }
    return true;
}

} // namespace velmora::test
