#pragma once

// Find: every place of the route that holds a text (the cells of every table, the basic settings
// and the running sounds), in the order they stand on the canvas, and the way to each match, which
// is the way to a problem: the section, the panel or box and the cell brought into view and the
// input box focused.

#include <QList>
#include <QObject>
#include <QString>

namespace velmora {

class EditorState;
class OverviewModel;
class TableEditing;

class TableFind : public QObject {
    Q_OBJECT
  public:
    // The way to each match goes through the overview's jump (the same as a problem's).
    TableFind(EditorState& editor, OverviewModel& overview, QObject* parent = nullptr);

    // A new find starts at the current cell of the grid the editing commands act on (the one last
    // clicked); without it, at the top of the canvas.
    void startAtCurrentCell(const TableEditing* editing) { editing_ = editing; }
    // Finds text (letter case ignored) and goes to the first match at or after that cell (round
    // the end, as spreadsheets do); the number of matches.
    int find(const QString& text);
    // The next and the previous match, round the end; false when there is none.
    bool next();
    bool previous();

    QString text() const { return text_; }
    // Route-file slots (routeFileSlots()) of the matches, and the one gone to last (-1: none).
    const QList<int>& matches() const { return matches_; }
    int current() const { return current_; }
    // "3 / 12" or "見つかりません", for the find bar, with "先頭に戻りました" when the last step went
    // round the end forwards and "末尾に戻りました" backwards; the place of the current match.
    QString status() const;
    QString currentPlace() const;

  private:
    void collect();
    bool step(int delta);
    void go();

    EditorState& ed_;
    OverviewModel& overview_;
    QString text_;
    QList<int> matches_;
    int current_ = -1;
    // Which way the last step went round the end of the matches: +1 past the last, -1 before
    // the first, 0 not at all.
    int wrapped_ = 0;
    const TableEditing* editing_ = nullptr;
};

} // namespace velmora
