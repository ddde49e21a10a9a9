#pragma once

#include "document/route_document.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <optional>

namespace velmora {

class EditorState;
class TextBox;

// The text boxes that write table cells, the distance and speed-limit checks that run on them,
// the speed-limit labels, and the crew position boxes that move the Viewer's crew car.
class BoxEntry : public QObject {
    Q_OBJECT
  public:
    explicit BoxEntry(EditorState& editor);

    // The route-data box that edits a column, or an empty name (Text21 is not among them).
    QString routeBoxOf(int col) const;
    // The boxes that write cells of a table (their BoxRows name its rows).
    QStringList boxesOf(TableKind table) const;
    // Gives a box the keyboard focus and empties it; the editor's own change, never checked again.
    void focusAndEmpty(const QString& box);

    // The two checks of a route-data click, in order; either may move the grid's current cell.
    void clickChecks();
    // A click in columns 78 to 98 selects the pair's speed limit for Text21 on that row.
    void selectFromGrid(int row, int col);

  private:
    struct Box {
        QString name;
        TableKind table;
        int col;       // 0 for Text21, whose column follows SelectedLimit
        bool number;   // writes its leading number instead of the text as typed
        int leftCol;   // the route-data view scrolls there on every change; 0 for no scroll
        bool distance; // checked against the section length
        enum class Reset { None, ZeroThenEmpty, Zero, Empty } reset;
    };

    void changed(const Box& box);
    // What the box's cell takes of a typed text (the rule a paste passes), or nullopt after the
    // status bar has said why it takes nothing.
    std::optional<QString> cellText(const Box& box, int col, const QString& text);
    // What a box hands to its cell's rule: its text, or for a number box the number it begins with.
    static QString boxValue(const Box& box, const QString& text);
    void showTaken(const Box& box, const QString& typed, const QString& taken);
    void text21Changed(const Box& box);
    void distanceCheck(const Box& box, const QString& text);
    double sectionLengthBelow(int row) const;
    void recordGradient();
    void recordStarts();
    // Writes a box as the editor, not the user: the change runs, the distance check does not.
    void setByEditor(const QString& box, const QString& text);
    void labelClick(int i);
    void selectLimit(int i);
    void markLabel(int i);

    EditorState& ed_;
    QVector<Box> boxes_;
    bool editorChange_ = false;
};

} // namespace velmora
