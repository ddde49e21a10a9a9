#pragma once

#include <QString>

#include <optional>

namespace velmora {

enum class MessageIcon { Exclamation, Information, Critical };
enum class FileDialogMode { Open, Save };
// The answers to "変更を保存しますか？": 保存, 保存しない, キャンセル.
enum class SaveChoice { Save, Discard, Cancel };

// Everything the editor needs from a person: the window implements it with real dialogs,
// tests and the script runner with a script of answers.
class EditorUi {
public:
    virtual ~EditorUi() = default;
    // A modal message with an OK button.
    virtual void message(const QString& text, const QString& title, MessageIcon icon) = 0;
    // A modal Yes/No question; true for Yes.
    virtual bool question(const QString& text, const QString& title) = 0;
    // The three-way question before a modified route is discarded. A person-less stand-in that
    // knows only Yes/No saves on Yes.
    virtual SaveChoice askSave(const QString& text, const QString& title) {
        return question(text, title) ? SaveChoice::Save : SaveChoice::Discard;
    }
    // 保存しない could not keep its copy of the route: whether to throw the route away all the
    // same (保存しない) or keep it (キャンセル). A stand-in that knows only Yes/No asks it so.
    virtual bool discardAnyway(const QString& text, const QString& title) { return question(text, title); }
    // The file dialog with one filter entry ".csv|*.csv"; returns the path, or empty when cancelled.
    virtual QString fileDialog(FileDialogMode mode, const QString& filter) = 0;
    // A folder dialog with the given title; returns the folder, or empty when cancelled.
    virtual QString folderDialog(const QString& /*title*/) { return {}; }
    // The keyboard focus moved to a control (the editor keeps the name too).
    virtual void focusChanged(const QString& /*control*/) {}
    // The help windows' texts changed or one of them is to be shown.
    virtual void showHelpWindow() {}
    virtual void showSimpleHelpWindow() {}
    // "終了" or closing the main window: end the program at once.
    virtual void quit() {}
    // A jump has made a cell of a grid current (a problem, a station of the diagram): the window
    // brings it into view, its window active and uncovered.
    virtual void showCell(const QString& /*grid*/, int /*row*/, int /*col*/) {}
    // Whether a control is shown whole where the user sees it now (not hidden, not scrolled or
    // slid out of view); nullopt where there are no views to ask (the layout answers then).
    virtual std::optional<bool> wholeInView(const QString& /*control*/) { return std::nullopt; }
    // Whether the row of a grid's cell is seen now: the cell, or the row's frozen ID cell;
    // nullopt where there are no views to ask (the layout keeps no rows: taken as seen).
    virtual std::optional<bool> rowInView(const QString& /*grid*/, int /*row*/, int /*col*/) { return std::nullopt; }
    // A line in the status bar that asks for no answer (empty: none).
    virtual void statusMessage(const QString& /*text*/) {}
};

} // namespace velmora
