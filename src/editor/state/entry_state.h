#pragma once

#include "document/route_document.h"

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace velmora {

// The state the data-entry procedures share for the whole run; never saved.
// Rows and columns are table rows and columns of the route document.
struct EntryState {
    int currentOncoming = 0;
    int oncomingPickColumn = 1;
    int routePickColumn = 1;
    std::optional<int> selectedLimit; // 0..10, or none

    // The hour reminders of the time list; the user may turn them off for the rest of the run.
    bool timeReminder = true;
    // The once-only hints of the number lists; the near- and far-scenery lists share one.
    bool stationHintShown = false;
    bool trackHintShown = false;
    bool sceneryHintShown = false;

    // The section length in metres last looked up by a distance box.
    double sectionLength = 0;
    // Start distances in the speed-limit row of limits SelectedLimit - 2, - 1 and itself, taken when
    // the selected limit, its row or Text21 changes.
    // 32-bit so that starts beyond 32767 still compare correctly.
    struct Starts {
        qint32 twoBack = 0;
        qint32 previous = 0;
        qint32 current = 0;
    } recordedStarts;
    // Gradient distances 1 and 2 of Text13(1)'s row at its last change.
    struct Gradient {
        qint32 distance1 = 0;
        qint32 distance2 = 0;
    } recordedGradient;

    // The row the next value for a column goes to. The nine oncoming tables have one set
    // each; their station columns 9 to 44 share one row.
    int fillRow(TableKind table, int col, int oncoming = -1) const;
    void setFillRow(TableKind table, int col, int row, int oncoming = -1);

    // The row a text box writes into; Text1(16), Text1(17) and Text5 have one per oncoming table.
    int boxRow(const QString& textBox, int oncoming = -1) const;
    void setBoxRow(const QString& textBox, int row, int oncoming = -1);
    static bool isOncomingBox(const QString& textBox);
    // The column a text box writes (0: Text21, whose column follows SelectedLimit), told once by
    // the box entry; with its BoxRow it is the cell the box shows.
    void setBoxColumn(const QString& textBox, TableKind table, int col);
    bool writesCell(const QString& textBox) const { return boxColumns_.contains(textBox); }
    bool boxShowsCell(const QString& textBox, TableKind table, int oncoming, int row, int col) const;
    // The cell a box writes now (an oncoming box: in the current oncoming table); none for a box
    // that writes no cell, and for Text21 while no speed limit is selected.
    struct BoxCell {
        TableKind table;
        int oncoming;
        int row;
        int col;
    };
    std::optional<BoxCell> boxCell(const QString& textBox) const;

    // Rows follow an insert, delete or move of rows in one table: every FillRow of the table (of
    // oncoming table oncoming) and the BoxRow of each of boxes (for an oncoming table, its set)
    // becomes f(row), the ones still at their start value 1 included.
    void remapRows(TableKind table, int oncoming, int cols, const QStringList& boxes, const std::function<int(int)>& f);

    // Back to the start values of a freshly started editor.
    void reset();
    // The FillRows, PickColumns and BoxRows of another state (undo brings them back).
    // The same FillRows, PickColumns and BoxRows (what undo brings back).
    bool sameRows(const EntryState& o) const {
        return fillRows_ == o.fillRows_ && boxRows_ == o.boxRows_ && oncomingPickColumn == o.oncomingPickColumn &&
               routePickColumn == o.routePickColumn;
    }
    void restoreRows(const EntryState& from) {
        fillRows_ = from.fillRows_;
        boxRows_ = from.boxRows_;
        oncomingPickColumn = from.oncomingPickColumn;
        routePickColumn = from.routePickColumn;
    }

  private:
    quint32 fillKey(TableKind table, int col, int oncoming) const;
    QString boxKey(const QString& textBox, int oncoming) const;
    QHash<quint32, int> fillRows_; // absent means 1
    QHash<QString, int> boxRows_;  // absent means 1
    QHash<QString, std::pair<TableKind, int>> boxColumns_;
};

} // namespace velmora
