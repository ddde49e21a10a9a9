#pragma once

#include "document/route_document.h"
#include "editor/state/controls.h"
#include "editor/state/entry_state.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QUndoStack>
#include <QVector>
#include <array>

namespace velmora {

class Control;
class ListBox;
class ComboBox;
class EditorState;

// The editor's undo and redo. A step is the difference between the whole editor state before and
// after one user action (one event of one control handled to its end, or an action the program
// starts): the route's cells and texts, the pick lists' items and selections, the combos' items,
// the folders, the entry rows, the current cells and the file in use. Because a step is made by
// comparing the state, not from the signals the action raised, no order of signals can leave a
// part of an action out. Typing into one box is one step until another control is used.
//
// The route is "modified" exactly when it differs from the route the file in use held when it was
// last loaded or saved (the start route before there is a file).
class History : public QObject {
    Q_OBJECT
public:
    explicit History(EditorState& editor);
    ~History() override;

    // Brackets the events of every control: attachFirst() before the handlers connect,
    // attachLast() after them, so that an action is seen whole. An event's end closes only the
    // bracket its own beginning opened.
    void attachFirst();
    void attachLast();

    // An action started by the program (a load, a paste, a reload): everything changed between
    // begin and the outermost end is one step. Actions nest.
    void begin(const QString& source = QString(), bool typing = false);
    void end();
    class Scope {
      public:
        explicit Scope(History& h, const QString& source = QString()) : h_(h) { h_.begin(source); }
        ~Scope() { h_.end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        History& h_;
    };
    bool busy() const { return !open_.isEmpty(); }
    // A load inside an action starts from the file the route has now (a save by the question
    // before it may have named another): undoing the load comes back to that one.
    void takeFileBefore();

    void undo();
    void redo();
    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    QUndoStack& stack() { return stack_; }

    bool isModified() const { return modified_; }
    // The route as it stands is what the file in use holds (after a save or a load).
    void setSaved();
    // A fresh history whose route differs from any file (a restored recovery file).
    void resetModified();
    // True while a step is being undone or redone: no checks, no new steps.
    bool restoring() const { return restoring_; }

    struct CellChange {
        quint8 table; // 0..8 oncoming, then track, station, near, far, route data
        quint8 row;
        quint8 col;
        QString before;
        QString after;
    };
    // A table most of whose cells an action changed (a load, an "All Clear", a paste of the whole
    // table): both states kept as shared copies of the table, which take no memory of their own
    // while the route or another step holds the same cells, instead of a change per cell.
    struct TableChange {
        quint8 table;
        Table before;
        Table after;
    };
    struct TextChange {
        int control; // index into the text controls
        QString before;
        QString after;
    };
    struct ListChange {
        int list; // index into the list boxes
        ListBox::State before;
        ListBox::State after;
    };
    struct ComboChange {
        int combo; // index into the combo boxes
        QStringList before;
        QStringList after;
    };
    struct Step {
        QVector<CellChange> cells;
        QVector<TableChange> tables; // never merged: only typing steps merge, and they keep cells
        QVector<TextChange> texts;
        QVector<ListChange> lists;
        QVector<ComboChange> combos;
        EntryState entryBefore;
        EntryState entryAfter;
        std::array<QPoint, 14> currentBefore{};
        std::array<QPoint, 14> currentAfter{};
        QString routeFolderBefore, routeFolderAfter;
        QString trainFolderBefore, trainFolderAfter;
        bool fileStep = false; // the file in use belongs to the step
        QString fileBefore;
        QString fileAfter;
    };
    void apply(const Step& step, bool undo);

signals:
    void modifiedChanged(bool modified);
    // A step was made, undone or redone (the recovery file is due).
    void routeChanged();
    // The outermost action ended.
    void idle();

private:
    struct Snapshot {
        std::array<Table, 14> tables;
        QVector<QString> texts;
        QVector<ListBox::State> lists;
        QVector<QStringList> comboItems;
        EntryState entry;
        QString routeFolder;
        QString trainFolder;
        QString file;
    };
    Snapshot snapshot() const;
    QString textOf(int i) const;
    void setTextQuietly(int i, const QString& text);
    void open(const void* token, const QString& source, bool typing);
    void close(const void* token);
    void finish();
    void updateModified();
    void shareHeldCells(int table, Table& live);

    EditorState& ed_;
    QUndoStack stack_;
    QVector<Control*> textControls_;
    QVector<bool> routeText_; // the text is a basic setting or a running sound
    QVector<ListBox*> lists_;
    QVector<ComboBox*> combos_;
    // The open brackets, innermost last: a control, or this history for an action of the program.
    QVector<const void*> open_;
    bool restoring_ = false;
    Snapshot before_;
    QString source_;
    bool typing_ = false;
    // The box whose typing the top step may still take in, and that chain's merge id.
    QString typingBox_;
    int chainId_ = 0;
    // The route each file held when it was last loaded or saved here ("" : the start route).
    QHash<QString, RouteDocument> saved_;
    bool modified_ = false;
};

} // namespace velmora
