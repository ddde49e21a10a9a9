#pragma once

#include "document/route_document.h"
#include "entry/entry_state.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QUndoStack>
#include <QVector>
#include <array>

namespace velmora {

class Control;
class ListBox;
class Editor;

// The editor's undo and redo. Every user action (one event of one control, handled to its end)
// is bracketed; when it changed the route, one step holding only the changed cells and texts goes
// onto a QUndoStack. Typing into one box is one step until another control is used, as text
// editors do. The stack's clean state is the editor's "not modified".
class History : public QObject {
    Q_OBJECT
public:
    explicit History(Editor& editor);
    ~History() override;

    // Brackets the events of every control: attachFirst() before the handlers connect,
    // attachLast() after them, so that an action is seen whole.
    void attachFirst();
    void attachLast();

    // An action started by the program (a reload, a load from the command line) rather than by a
    // control; actions nest, only the outermost one makes a step.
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
    bool busy() const { return depth_ > 0; }
    // A load inside an action starts from the file the route has now (a save by the question
    // before it may have named another): undoing the load comes back to that one.
    void takeFileBefore();

    void undo();
    void redo();
    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    QUndoStack& stack() { return stack_; }

    bool isModified() const { return !stack_.isClean(); }
    // The route as it stands is the one on disk (after a save or a load).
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
    struct TextChange {
        int control; // index into the text controls
        QString before;
        QString after;
    };
    struct ListChange {
        int list; // index into the name lists
        QStringList before;
        QStringList after;
    };
    struct Step {
        QVector<CellChange> cells;
        QVector<TextChange> texts;
        QVector<ListChange> lists;
        EntryState entryBefore;
        EntryState entryAfter;
        std::array<QPoint, 14> currentBefore{};
        std::array<QPoint, 14> currentAfter{};
        bool fileStep = false; // a load: the file name belongs to the step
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
        QVector<QStringList> lists;
        EntryState entry;
        QString file;
    };
    Snapshot snapshot() const;
    QString textOf(int i) const;
    void setTextQuietly(int i, const QString& text);
    void onControlEvent(Control* c, bool typing);

    Editor& ed_;
    QUndoStack stack_;
    QVector<Control*> textControls_;
    QVector<bool> routeText_; // the text is a basic setting or a running sound
    QVector<ListBox*> nameLists_; // the lists that mirror the image names of four tables
    int depth_ = 0;
    bool restoring_ = false;
    Snapshot before_;
    QString source_;
    bool typing_ = false;
    // The box whose typing the top step may still take in, and that chain's merge id.
    QString typingBox_;
    int chainId_ = 0;
    // A save inside an action (the question before a load) marks the route saved when it ends.
    bool savePending_ = false;
};

} // namespace velmora
