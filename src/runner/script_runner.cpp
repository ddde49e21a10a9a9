// The event-script runner's contract, kept stable for the scenario tests and for anyone who
// checks a behaviour without a window, is written once, in ScriptRunner::language() and
// languageHelp() below: velmora-script --help prints it and its manual page is made from it.
#include "runner/script_runner.h"

#include "diagram/route_diagram.h"
#include "document/route_document.h"
#include "editor/editing/table_editing.h"
#include "editor/editing/table_find.h"
#include "editor/editor.h"
#include "editor/files/file_controller.h"
#include "editor/history/history.h"
#include "editor/overview/overview_model.h"
#include "viewer/viewer.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// Needs at least two characters, so a lone quote is not a text; "" is the empty text.
bool isQuoted(const QString& w) { return w.size() >= 2 && w.startsWith(u'"') && w.endsWith(u'"'); }

QString iconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Exclamation: return u"exclamation"_s;
    case MessageIcon::Information: return u"information"_s;
    case MessageIcon::Critical: return u"critical"_s;
    }
    return {};
}

// CR LF is replaced first so that it becomes one \n rather than two, and every MSG, ASK and STATUS
// record stays on one output line.
QString escapeLineBreaks(QString text) {
    text.replace(u"\r\n"_s, u"\\n"_s);
    text.replace(u'\n', u"\\n"_s);
    text.replace(u'\r', u"\\n"_s);
    return text;
}

// The escapes of a scripted clipboard or find text: \t, \r, \n, \" and \\.
QString unescape(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar e = text[++i];
        out += e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e == u'n' ? QChar(u'\n') : e;
    }
    return out;
}

QString channelName(SoundChannel c) {
    switch (c) {
    case SoundChannel::Train: return u"Train"_s;
    case SoundChannel::Shared: return u"Shared"_s;
    case SoundChannel::Route: return u"Route"_s;
    }
    return {};
}

} // namespace

// The one list both the help text and the command dispatch are documented by; it is built once and
// the returned reference stays valid for the program's life.
const std::vector<ScriptRunner::Command>& ScriptRunner::language() {
    static const std::vector<Command> commands = {
        {"click CONTROL", "click a button, label or box"},
        {"click GRID ROW COL", "click a cell of a grid (0-based row and column)"},
        {"click LIST ITEM", "click an item of a list"},
        {"click Viewer.Command1(N)", "click button N of the Viewer window"},
        {"dblclick GRID ROW COL | LIST [ITEM] | LABEL", "double-click a cell, a list item or a label"},
        {"select LIST ITEM...", "select these items of a list (several in a multi-select list)"},
        {"select GRID R1 C1 R2 C2", "select a range of cells, as a drag from R1 C1 (clicked unless current)"},
        {"type BOX \"text\"", "type the text into a box or combo, as keystrokes"},
        {"set BOX \"text\"", "the same as type"},
        {"clear BOX", "empty a box"},
        {"backspace BOX N", "press Backspace N times in a box"},
        {"dropdown COMBO", "open the list of a combo box"},
        {"choose COMBO ITEM", "open a combo box and pick an item from its list"},
        {"hover LABEL", "rest the pointer on a label (the help windows follow it)"},
        {"scroll GRID", "scroll a grid"},
        {"press Y", "press the mouse button on the canvas at height Y (twips)"},
        {"move Y", "drag the canvas to height Y"},
        {"release", "release the mouse button"},
        {"answer yes|no|save|discard|cancel", "queue the answer to the next question"},
        {"file \"PATH\"|cancel", "queue the choice of the next open or save dialog"},
        {"close main|Viewer", "close the main window (through the save question) or the Viewer"},
        {"frame \"PATH.png\"", "write the Viewer's picture"},
        {"undo [N]", "編集 → 元に戻す, N times (a whole number from 1); an error when there is nothing left to undo"},
        {"redo [N]", "編集 → やり直し, N times (a whole number from 1); an error when there is nothing left to redo"},
        {"recover", "write the recovery file at once (an error without --data-dir)"},
        {"open \"PATH\"", "open a route by path, as the command line, the recent list and a drop do; an error after its message when PATH cannot be read as a route file"},
        {"overwrite", "ファイル → 上書き保存"},
        {"goto problem K", "jump to problem K of 問題 (1-based, as print problems counts)"},
        {"chart \"PATH.svg|PATH.png\"", "draw the route diagram of the route being edited"},
        {"copy", "copy the selected cells"},
        {"cut", "cut the selected cells"},
        {"paste", "paste into the selected cells"},
        {"delete", "empty the selected cells"},
        {"fill down", "fill the selection down from its first row"},
        {"clipboard \"TEXT\"", "put TEXT on the clipboard (escapes \\t \\r \\n \\\" \\\\)"},
        {"insert row GRID R", "insert a row before row R"},
        {"delete row GRID R", "delete row R"},
        {"move row GRID R up|down", "move row R up or down"},
        {"find \"TEXT\"", "find TEXT in the tables (the same escapes); prints find: STATUS [PLACE]"},
        {"find next|previous", "go to the next or previous match; prints find: STATUS [PLACE]"},
        {"print CONTROL", "print a control's value"},
        {"print GRID ROW COL | GRID", "print a cell, or the whole grid"},
        {"print fillrow GRID COL | boxrow BOX | pickcolumn oncoming|route", "print where the next pick goes"},
        {"print selectedlimit | oncoming | focus | progress | canvas | panels",
         "print the editor's state: the selected speed limit, the oncoming table shown, the focus, "
         "the progress bar, the canvas position, the panels shown"},
        {"print help | simplehelp", "print the text of HelpWindow or 簡易ヘルプ"},
        {"print viewer [FIELD...]", "print the Viewer's state"},
        {"print problems", "print what 問題 lists"},
        {"print modified | title | file", "print the modified mark, the window title, the file in use"},
        {"print clipboard | range GRID", "print the clipboard, the selected range"},
    };
    return commands;
}

// Each command takes two lines: its form indented by two blanks, its description by six.
QString ScriptRunner::languageHelp() {
    QString text = u"Commands:\n"_s;
    for (const Command& c : language()) {
        const QString form = QString::fromUtf8(c.form);
        text += u"  "_s + form + u'\n' + u"      "_s + QString::fromUtf8(c.what) + u'\n';
    }
    text += uR"(
Script:
  One command a line; blank lines and lines starting with # are skipped. Controls are named as
  on the window, with the index in parentheses (List1(8), MSFlexGrid1(3), Text21). A text
  argument is written in double quotes; a list item by its 0-based index or its text in quotes.

Output:
  MSG TITLE ICON TEXT                      a message box
  ASK TITLE TEXT -> yes|no                 a question and the answer given
  ASK VelmoraMaker 変更を保存しますか？ -> save|discard|cancel
  FILE open|save -> PATH|cancel            a file dialog and the choice given
  VIEWER Main|IndexLoad                    the Viewer drawn
  SOUND prepare|play CHANNEL [PATH]        a sound prepared or played
  STATUS 復元用ファイルを書き込めません: ...  a failed recovery write
  and the values asked for with print.

  "close main" goes through the save question. With --data-dir, the question about a recovery
  file left by an editor that did not end comes before the first command other than "answer".
  Before each command the loaded or saved file is looked at, so a change by another program
  asks its question there. Answers queued but never asked for are named on standard error at
  the end. A script error prints "ERROR line N: ..." on standard error and ends the run with
  status 2.
)"_s;
    return text;
}

// The runner itself serves as the editor's UI, Viewer port and sound backend, so every message,
// question, file dialog, Viewer call and sound comes back into this object and is answered from
// the queues or written as an output line.
ScriptRunner::ScriptRunner(const QString& assetRoot, const QString& dataDir) : assetRoot_(assetRoot) {
    editor_ = std::make_unique<Editor>(static_cast<EditorUi&>(*this), assetRoot);
    editor_->setDataDir(dataDir);
    editor_->setViewer(static_cast<ViewerPort*>(this));
    editor_->setSoundBackend(static_cast<SoundBackend*>(this));
}

// find_ holds references to the editor and the overview, and the overview to the editor, so they
// are destroyed first, in that order.
ScriptRunner::~ScriptRunner() {
    find_.reset();
    overview_.reset(); // before the editor it watches
}

// Built on first need (goto, chart, find, print problems), over the editor's history, assets and
// navigation.
OverviewModel& ScriptRunner::overview() {
    if (!overview_)
        overview_ = std::make_unique<OverviewModel>(*editor_, editor_->history(), editor_->assets(), editor_->navigation());
    return *overview_;
}

QString ScriptRunner::jsonString(const QString& text) {
    QString out = u"\""_s;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': out += u"\\\""_s; break;
        case '\\': out += u"\\\\"_s; break;
        case '\n': out += u"\\n"_s; break;
        case '\r': out += u"\\r"_s; break;
        case '\t': out += u"\\t"_s; break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// A quote starts a text only at the start of a word; the text is kept with its quotes as one word,
// and a quote after a backslash does not end it. nullopt when no closing quote follows. Example:
// type Text1 "a\"b" gives three words, the last still holding the backslash.
std::optional<QStringList> ScriptRunner::tokenize(const QString& line) {
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        if (line[i] == u'"') {
            // A quote after a backslash stays inside the text.
            qsizetype end = line.indexOf(u'"', i + 1);
            while (end > 0 && line[end - 1] == u'\\')
                end = line.indexOf(u'"', end + 1);
            if (end < 0)
                return std::nullopt;
            words.append(line.mid(i, end - i + 1));
            i = end + 1;
        } else {
            qsizetype start = i;
            while (i < n && !line[i].isSpace())
                ++i;
            words.append(line.mid(start, i - start));
        }
    }
    return words;
}

// Writes nothing once out_ is cleared, after a script error or after finish.
void ScriptRunner::emitLine(const QString& line) {
    if (out_)
        *out_ << line << '\n';
}

// Caught in runLine, which turns it into the ERROR line and status 2.
void ScriptRunner::fail(const QString& message) { throw Failure{message}; }

// Only the quotes are stripped; escapes stay, and only clipboard and find unescape their text.
QString ScriptRunner::textArg(const QString& word) const {
    if (!isQuoted(word))
        throw Failure{u"expected a text in double quotes: "_s + word};
    return word.mid(1, word.size() - 2);
}

// A quoted word picks the first item with exactly that text; a bare word must be a 0-based index
// within the list.
int ScriptRunner::itemIndex(const QStringList& items, const QString& word) const {
    if (isQuoted(word)) {
        const int i = int(items.indexOf(word.mid(1, word.size() - 2)));
        if (i < 0)
            throw Failure{u"no item "_s + word};
        return i;
    }
    bool ok = false;
    const int i = word.toInt(&ok);
    if (!ok || i < 0 || i >= items.size())
        throw Failure{u"no item "_s + word};
    return i;
}

// Makes SOUND lines independent of where the assets lie: with root /a/b, /a/b/snd/x.wav gives
// snd/x.wav, while /a/bc/x is left whole because the root must be followed by a slash.
QString ScriptRunner::relativeToRoot(const QString& path) const {
    const QString p = QDir::fromNativeSeparators(path);
    const QString root = QDir::fromNativeSeparators(assetRoot_);
    if (!root.isEmpty() && p.startsWith(root + u'/'))
        return p.mid(root.size() + 1);
    return p;
}

// Split at line feeds only; runLine drops a trailing carriage return.
int ScriptRunner::run(const QString& script, QTextStream& out, QTextStream& err) {
    const QStringList lines = script.split(u'\n');
    qsizetype next = 0;
    return runLines(
        [&]() -> std::optional<QString> {
            if (next >= lines.size())
                return std::nullopt;
            return lines[next++];
        },
        out, err);
}

int ScriptRunner::run(QTextStream& in, QTextStream& out, QTextStream& err) {
    return runLines(
        [&]() -> std::optional<QString> {
            QString line;
            if (!in.readLineInto(&line))
                return std::nullopt;
            return line;
        },
        out, err);
}

// A value from runLine ends the run at once (2 after an error, finish's result after a quit);
// otherwise finish runs when the input ends.
int ScriptRunner::runLines(const std::function<std::optional<QString>()>& next, QTextStream& out,
                           QTextStream& err) {
    start(out, err);
    for (;;) {
        const std::optional<QString> read = next();
        if (!read)
            break;
        if (const std::optional<int> rc = runLine(*read))
            return *rc;
    }
    return finish();
}

// formLoad runs before the first line is read, so the first command already meets a loaded editor.
void ScriptRunner::start(QTextStream& out, QTextStream& err) {
    out_ = &out;
    err_ = &err;
    lineNumber_ = 0;
    editor_->formLoad();
}

std::optional<int> ScriptRunner::runLine(QString line) {
    QTextStream& out = *out_;
    QTextStream& err = *err_;
    // Counted for every line, blank and # lines included, so an ERROR line names the script's own
    // line.
    const int n = lineNumber_++;
    if (line.endsWith(u'\r'))
        line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
        return std::nullopt;
    try {
        const auto words = tokenize(trimmed);
        if (!words)
            fail(u"unterminated text"_s);
        // answer lines do neither step, so answers queued at the top are waiting when the recovery
        // question or a changed-file question comes.
        if (words->value(0) != u"answer") {
            // The recovery question comes before the first action, after its queued answer.
            if (!std::exchange(recoveryOffered_, true))
                editor_->offerRecovery();
            editor_->checkDisk();
            // A question or dialog met by checkDisk without a queued answer is reported on this
            // line, before the command runs.
            if (!pendingError_.isEmpty())
                fail(std::exchange(pendingError_, QString()));
        }
        execute(*words);
        // pendingError_ is set by the dialog callbacks during the command; it fails the command
        // only after the command has finished.
        if (!pendingError_.isEmpty())
            fail(std::exchange(pendingError_, QString()));
    } catch (const Failure& f) {
        // Standard output is flushed before the error so the output that came before it is
        // complete; clearing out_ makes a later finish return 0 without the note.
        out.flush();
        err << "ERROR line " << (n + 1) << ": " << f.message << '\n';
        err.flush();
        out_ = nullptr;
        return 2;
    }
    out.flush();
    // quit_ is set by the quit callback; the rest of the script is not read.
    if (quit_)
        return finish();
    return std::nullopt;
}

// An out_ already cleared means the run has ended; nothing more is written.
int ScriptRunner::finish() {
    if (!out_)
        return 0;
    // Answers and files queued for questions that never came: the script expected a dialog the
    // editor did not open. Said, without failing the run (a close may turn out not to ask).
    QStringList unused;
    for (bool a : answers_)
        unused << (a ? u"yes"_s : u"no"_s);
    for (SaveChoice c : saveAnswers_)
        unused << (c == SaveChoice::Save ? u"save"_s : c == SaveChoice::Discard ? u"discard"_s : u"cancel"_s);
    for (const QString& f : files_)
        unused << (f.isEmpty() ? u"file cancel"_s : u"file "_s + f);
    if (!unused.isEmpty()) {
        *err_ << "NOTE: answers queued but never asked for: " << unused.join(u", "_s) << '\n';
        err_->flush();
    }
    out_->flush();
    out_ = nullptr;
    return 0;
}

// Standard error is appended after all standard output, not interleaved with it.
QString ScriptRunner::runToString(const QString& assetRoot, const QString& script, int* exitCode) {
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    ScriptRunner runner(assetRoot);
    const int rc = runner.run(script, out, err);
    if (exitCode)
        *exitCode = rc;
    return outText + errText;
}

// The order of the branches decides overlapping forms: click Viewer.… before click, select on a
// grid before select on a list, delete alone as cell deletion, and move row before move Y.
void ScriptRunner::execute(const QStringList& w) {
    const QString cmd = w.value(0);
    // The count includes the command word.
    auto need = [&](int count) {
        if (w.size() < count)
            fail(u"too few words for "_s + cmd);
    };
    auto controlAt = [&](int i) -> Control* {
        Control* c = editor_->control(w.value(i));
        if (!c)
            fail(u"unknown control "_s + w.value(i));
        return c;
    };
    auto textTarget = [&](int i) -> std::pair<TextBox*, ComboBox*> {
        Control* c = controlAt(i);
        auto* t = qobject_cast<TextBox*>(c);
        auto* cb = qobject_cast<ComboBox*>(c);
        if (!t && !cb)
            fail(w.value(i) + u" holds no text"_s);
        return {t, cb};
    };
    auto setText = [](std::pair<TextBox*, ComboBox*> target, const QString& text) {
        // A box takes the text through edit, with its length limit; a combo takes it directly.
        if (target.first)
            target.first->edit(text); // as the user types, with the box's limit
        else
            target.second->setText(text);
    };
    auto textOf = [](std::pair<TextBox*, ComboBox*> target) {
        return target.first ? target.first->text() : target.second->text();
    };
    // An absent word is the empty text, which toInt refuses too.
    auto intArg = [&](int i) {
        bool ok = false;
        const int v = w.value(i).toInt(&ok);
        if (!ok)
            fail(u"expected a number: "_s + w.value(i));
        return v;
    };

    if (cmd == u"print") {
        print(w);
    } else if (cmd == u"click" && w.value(1).startsWith(u"Viewer."_s)) {
        // The Viewer window's buttons: Viewer.Command1(N).
        const QString name = w[1].mid(7);
        if (!name.startsWith(u"Command1("_s) || !name.endsWith(u')'))
            fail(u"unknown control "_s + w[1]);
        bool ok = false;
        // Takes what lies between "Command1(" and the closing parenthesis: "Command1(3)" has 11
        // characters, so mid(9, 1) gives "3".
        const int n = name.mid(9, name.size() - 10).toInt(&ok);
        if (!ok || n < 0 || n >= Viewer::kButtonCount)
            fail(u"unknown control "_s + w[1]);
        editor_->viewerModel().clickButton(n);
    } else if (cmd == u"goto") {
        need(3);
        if (w[1] != u"problem")
            fail(u"goto problem K"_s);
        const int k = intArg(2);
        // The check runs first so that the count and the problem picked are current; K is 1-based,
        // the list 0-based.
        overview().checkNow();
        if (k < 1 || k > overview().problems().size())
            fail(u"no problem "_s + w[2]);
        if (!overview().gotoProblem(k - 1))
            fail(u"problem %1 names no value"_s.arg(k));
    } else if (cmd == u"chart") {
        need(2);
        const QString path = textArg(w[1]);
        overview().checkNow();
        QString error;
        if (!writeRouteDiagram(overview().diagram(), path, kDefaultDiagramSize, &error))
            fail(error);
    } else if (cmd == u"frame") {
        need(2);
        const QString path = textArg(w[1]);
        // The frame is composed before its back buffer is saved, so the file shows the current
        // state.
        editor_->viewerModel().composeFrame();
        if (!editor_->viewerModel().backBuffer().save(path, "PNG"))
            fail(u"cannot write "_s + path);
    } else if (cmd == u"click" || cmd == u"dblclick") {
        need(2);
        const bool dbl = cmd == u"dblclick";
        Control* c = controlAt(1);
        if (auto* g = qobject_cast<GridControl*>(c)) {
            need(4);
            const int r = intArg(2), col = intArg(3);
            if (!g->table().inRange(r, col))
                fail(u"no cell "_s + w[2] + u' ' + w[3]);
            dbl ? g->dblClick(r, col) : g->click(r, col);
        } else if (auto* l = qobject_cast<ListBox*>(c)) {
            // Without an item only a double-click is allowed, on the list as it is; with one, the
            // item is selected and clicked first, as a real double-click is preceded by a click.
            if (w.size() < 3) {
                if (!dbl)
                    fail(u"click needs an item"_s);
                l->dblClick();
            } else {
                l->selectOnly(itemIndex(l->items(), w[2]));
                l->click();
                if (dbl)
                    l->dblClick();
            }
        } else if (auto* b = qobject_cast<Button*>(c)) {
            b->click();
        } else if (auto* lb = qobject_cast<Label*>(c)) {
            dbl ? lb->dblClick() : lb->click();
        } else {
            fail(w[1] + u" cannot be clicked"_s);
        }
    } else if (cmd == u"select" && qobject_cast<GridControl*>(editor_->control(w.value(1)))) {
        need(6);
        auto* g = qobject_cast<GridControl*>(controlAt(1));
        const int r1 = intArg(2), c1 = intArg(3), r2 = intArg(4), c2 = intArg(5);
        if (!g->table().inRange(r1, c1) || !g->table().inRange(r2, c2))
            fail(u"no cell"_s);
        editor_->editing().select(*g, r1, c1, r2, c2);
    } else if (cmd == u"copy" || cmd == u"cut" || cmd == u"paste" || (cmd == u"delete" && w.size() == 1)) {
        TableEditing& e = editor_->editing();
        if (!e.activeGrid())
            fail(u"no grid clicked or selected yet"_s);
        cmd == u"copy" ? e.copy() : cmd == u"cut" ? e.cut() : cmd == u"paste" ? e.paste() : e.deleteRange();
    } else if (cmd == u"fill") {
        if (w.value(1) != u"down")
            fail(u"fill down"_s);
        if (!editor_->editing().activeGrid())
            fail(u"no grid clicked or selected yet"_s);
        editor_->editing().fillDown();
    } else if (cmd == u"clipboard") {
        need(2);
        editor_->editing().clipboard().setText(unescape(textArg(w[1])));
    } else if ((cmd == u"insert" || cmd == u"delete" || cmd == u"move") && w.value(1) == u"row") {
        need(cmd == u"move" ? 5 : 4);
        auto* g = qobject_cast<GridControl*>(controlAt(2));
        if (!g)
            fail(w[2] + u" is not a grid"_s);
        const int r = intArg(3);
        if (r < 1 || r >= g->table().rows())
            fail(u"no row "_s + w[3]);
        TableEditing& e = editor_->editing();
        // insert row GRID R [N], delete row GRID R [N]: N rows from R.
        const int n = cmd != u"move" && w.size() > 4 ? intArg(4) : 1;
        // Example: with 10 rows, R = 8 and N = 3 reach row 10 + 1 and are refused with "no rows 8
        // to 10".
        if (n < 1 || r + n > g->table().rows())
            fail(u"no rows "_s + w[3] + u" to "_s + QString::number(r + n - 1));
        if (cmd == u"insert")
            e.insertRow(*g, r, n);
        else if (cmd == u"delete")
            e.deleteRow(*g, r, n);
        else if (w[4] == u"up" || w[4] == u"down")
            e.moveRow(*g, r, w[4] == u"up" ? -1 : 1);
        else
            fail(u"move row GRID R up|down"_s);
    } else if (cmd == u"find") {
        need(2);
        // The finder is made once, starting at the current cell; later finds reuse it, so next and
        // previous go on from the last match.
        if (!find_) {
            find_ = std::make_unique<TableFind>(*editor_, overview());
            find_->startAtCurrentCell(&editor_->editing());
        }
        if (w[1] == u"next" || w[1] == u"previous")
            w[1] == u"next" ? find_->next() : find_->previous();
        else
            find_->find(unescape(textArg(w[1])));
        emitLine(u"find: "_s + find_->status() +
                 (find_->currentPlace().isEmpty() ? QString() : u" "_s + find_->currentPlace()));
    } else if (cmd == u"select") {
        need(2);
        auto* l = qobject_cast<ListBox*>(controlAt(1));
        if (!l)
            fail(w[1] + u" is not a list"_s);
        // Every word after the list is an item; with none the selection is emptied.
        QVector<int> items;
        for (int i = 2; i < w.size(); ++i)
            items.append(itemIndex(l->items(), w[i]));
        l->setSelection(items);
    } else if (cmd == u"type") {
        need(3);
        auto target = textTarget(1);
        const QString text = textArg(w[2]);
        // Each character is one edit of the whole text, so the box limit applies keystroke by
        // keystroke.
        for (QChar ch : text)
            setText(target, textOf(target) + ch);
    } else if (cmd == u"set") {
        need(3);
        setText(textTarget(1), textArg(w[2]));
    } else if (cmd == u"clear") {
        need(2);
        setText(textTarget(1), QString());
    } else if (cmd == u"backspace") {
        need(3);
        auto target = textTarget(1);
        // Stops at the empty text; a count of 0 or less does nothing.
        for (int i = intArg(2); i > 0 && !textOf(target).isEmpty(); --i)
            setText(target, textOf(target).chopped(1));
    } else if (cmd == u"dropdown" || cmd == u"choose") {
        need(2);
        auto* cb = qobject_cast<ComboBox*>(controlAt(1));
        if (!cb)
            fail(w[1] + u" is not a combo box"_s);
        if (cmd == u"dropdown") {
            cb->dropDown();
        } else {
            need(3);
            cb->choose(itemIndex(cb->items(), w[2]));
        }
    } else if (cmd == u"hover") {
        need(2);
        auto* l = qobject_cast<Label*>(controlAt(1));
        if (!l)
            fail(w[1] + u" is not a label"_s);
        l->mouseMove();
    } else if (cmd == u"scroll") {
        need(2);
        auto* g = qobject_cast<GridControl*>(controlAt(1));
        if (!g)
            fail(w[1] + u" is not a grid"_s);
        g->scroll();
    } else if (cmd == u"press" || cmd == u"move") {
        need(2);
        bool ok = false;
        const double y = w[1].toDouble(&ok);
        if (!ok)
            fail(u"expected a height: "_s + w[1]);
        Picture& canvas = editor_->picture(u"Picture2"_s);
        cmd == u"press" ? canvas.mouseDown(y) : canvas.mouseMove(y);
    } else if (cmd == u"release") {
        editor_->picture(u"Picture2"_s).mouseUp();
    } else if (cmd == u"answer") {
        need(2);
        // yes and no feed question(), save, discard and cancel feed askSave(); each queue is used
        // first in, first out.
        if (w[1] == u"yes" || w[1] == u"no")
            answers_.push_back(w[1] == u"yes");
        else if (w[1] == u"save")
            saveAnswers_.push_back(SaveChoice::Save);
        else if (w[1] == u"discard")
            saveAnswers_.push_back(SaveChoice::Discard);
        else if (w[1] == u"cancel")
            saveAnswers_.push_back(SaveChoice::Cancel);
        else
            fail(u"answer yes, no, save, discard or cancel"_s);
    } else if (cmd == u"undo" || cmd == u"redo") {
        const bool undo = cmd == u"undo";
        if (w.size() > 2)
            fail(cmd + u" takes one count at most"_s);
        int count = 1;
        if (w.size() == 2) {
            bool ok = false;
            count = w[1].toInt(&ok);
            if (!ok || count < 1)
                fail(cmd + u" needs a count of 1 or more, not "_s + w[1]);
        }
        // Each step is checked: with two steps left, undo 3 undoes two and then fails.
        for (int i = 0; i < count; ++i) {
            if (undo ? !editor_->history().canUndo() : !editor_->history().canRedo())
                fail(undo ? u"元に戻す操作がありません"_s : u"やり直す操作がありません"_s);
            undo ? editor_->undo() : editor_->redo();
        }
    } else if (cmd == u"recover") {
        if (editor_->dataDir().isEmpty())
            fail(u"recover needs a data folder (--data-dir)"_s);
        editor_->writeRecovery(true);
    } else if (cmd == u"open") {
        // As the command line, the recent list and a drop open a route: the recovery question
        // first (asked before every command), then the load with its own question.
        need(2);
        const QString path = textArg(w[1]);
        // The path is made absolute and cleaned so it can be compared with the path loadRefused
        // reports; the connection lasts only for this load.
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        bool refused = false;
        const auto watch = QObject::connect(&editor_->files(), &FileController::loadRefused,
                                            [&](const QString& p) { refused = p == absolute; });
        editor_->files().load(absolute);
        QObject::disconnect(watch);
        // After the message the user sees: the script asked for a route that is not there.
        if (refused)
            fail(u"cannot open "_s + path + u" as a route file"_s);
    } else if (cmd == u"overwrite") {
        editor_->files().saveOver();
    } else if (cmd == u"file") {
        need(2);
        // file cancel queues the empty text, which fileDialog reports as cancel.
        files_.push_back(w[1] == u"cancel" ? QString() : textArg(w[1]));
    } else if (cmd == u"close") {
        need(2);
        // quit may ask the save question, answered from the save queue.
        if (w[1] == u"main")
            editor_->quit();
        else if (w[1] == u"Viewer")
            editor_->viewerModel().queryUnload();
        else
            fail(u"unknown window "_s + w[1]);
    } else {
        fail(u"unknown command "_s + cmd);
    }
}

void ScriptRunner::print(const QStringList& w) {
    if (w.size() < 2)
        fail(u"print what?"_s);
    const QString what = w[1];
    const EntryState& e = editor_->entry();
    if (what == u"clipboard") {
        emitLine(u"clipboard: "_s + jsonString(editor_->editing().clipboard().text()));
        return;
    }
    if (what == u"range") {
        auto* g = qobject_cast<GridControl*>(editor_->control(w.value(2)));
        if (!g)
            fail(u"print range GRID"_s);
        const CellRange r = editor_->editing().range(*g);
        emitLine(u"range %1: %2 %3 %4 %5"_s.arg(w[2]).arg(r.top).arg(r.left).arg(r.bottom).arg(r.right));
        return;
    }
    if (what == u"fillrow") {
        if (w.size() < 4)
            fail(u"print fillrow GRID COL"_s);
        auto* g = qobject_cast<GridControl*>(editor_->control(w[2]));
        if (!g)
            fail(u"unknown grid "_s + w[2]);
        // A word that is not a number gives column 0.
        const int col = w[3].toInt();
        TableKind kind = TableKind::RouteData;
        int oncoming = -1;
        // A grid that matches no gridBase is taken as RouteData; any MSFlexGrid1 element is an
        // oncoming table, its index selecting which.
        for (TableKind k : {TableKind::Track, TableKind::Station, TableKind::NearScenery, TableKind::FarScenery,
                            TableKind::RouteData})
            if (tableInfo(k).gridBase == w[2])
                kind = k;
        if (g->baseName() == u"MSFlexGrid1") {
            kind = TableKind::Oncoming;
            oncoming = g->index();
        }
        emitLine(u"fillrow %1 %2: %3"_s.arg(w[2], w[3]).arg(e.fillRow(kind, col, oncoming)));
    } else if (what == u"boxrow") {
        if (w.size() < 3 || !qobject_cast<TextBox*>(editor_->control(w[2])))
            fail(u"print boxrow TEXTBOX"_s);
        emitLine(u"boxrow %1: %2"_s.arg(w[2]).arg(e.boxRow(w[2])));
    } else if (what == u"pickcolumn") {
        if (w.value(2) == u"oncoming")
            emitLine(u"pickcolumn oncoming: %1"_s.arg(e.oncomingPickColumn));
        else if (w.value(2) == u"route")
            emitLine(u"pickcolumn route: %1"_s.arg(e.routePickColumn));
        else
            fail(u"print pickcolumn oncoming|route"_s);
    } else if (what == u"selectedlimit") {
        emitLine(u"selectedlimit: "_s + (e.selectedLimit ? QString::number(*e.selectedLimit) : u"none"_s));
    } else if (what == u"modified") {
        emitLine(u"modified: "_s + (editor_->isModified() ? u"1"_s : u"0"_s));
    } else if (what == u"file") {
        const QString f = editor_->currentFile();
        emitLine(u"file: "_s + (f.isEmpty() ? u"(none)"_s : f));
    } else if (what == u"title") {
        emitLine(u"title: "_s + jsonString(editor_->displayTitle()));
    } else if (what == u"oncoming") {
        emitLine(u"oncoming: %1"_s.arg(e.currentOncoming));
    } else if (what == u"problems") {
        overview().checkNow();
        const QList<RouteProblem>& problems = overview().problems();
        emitLine(u"problems: %1"_s.arg(problems.size()));
        for (const RouteProblem& p : problems)
            emitLine(severityName(p.severity) + u": "_s + escapeLineBreaks(p.message()));
    } else if (what == u"focus") {
        emitLine(u"focus: "_s + editor_->focus());
    } else if (what == u"progress") {
        const ProgressBar& p = editor_->progressBar();
        emitLine(u"progress: min=%1 max=%2 value=%3"_s.arg(p.minimum()).arg(p.maximum()).arg(p.value()));
    } else if (what == u"help") {
        emitLine(u"help: "_s + jsonString(editor_->helpText));
    } else if (what == u"simplehelp") {
        emitLine(u"simplehelp: "_s + jsonString(editor_->simpleHelpText));
    } else if (what == u"canvas") {
        emitLine(u"canvas: %1"_s.arg(editor_->picture(u"Picture2"_s).top()));
    } else if (what == u"panels") {
        QStringList on, in;
        for (int k = 0; k < kOncomingTables; ++k)
            on << QString::number(editor_->picture(Editor::element(u"Picture11"_s, k)).left());
        for (int i = 0; i < 6; ++i)
            in << QString::number(editor_->picture(Editor::element(u"Picture4"_s, i)).left());
        emitLine(u"panels: oncoming=[%1] input=[%2]"_s.arg(on.join(u','), in.join(u',')));
    } else if (what == u"viewer") {
        const ViewerScene& s = editor_->scene();
        // "print viewer NAME ..." prints only the named fields.
        const QStringList only = w.mid(2);
        // With no names after viewer, every field is printed.
        auto wanted = [&](const QString& n) { return only.isEmpty() || only.contains(n); };
        auto num = [&](const QString& n, int v) {
            if (wanted(n))
                emitLine(n + u'=' + QString::number(v));
        };
        auto names = [&](const QString& n, const auto& list) {
            if (!wanted(n))
                return;
            // Index 0 is skipped, and so are empty names and zero sizes, so only filled rows
            // appear.
            for (int r = 1; r < int(list.size()); ++r)
                if (!list[r].isEmpty())
                    emitLine(u"%1(%2)=%3"_s.arg(n).arg(r).arg(jsonString(list[r])));
        };
        auto sizes = [&](const QString& n, const auto& list) {
            if (!wanted(n))
                return;
            for (int r = 1; r < int(list.size()); ++r)
                if (list[r] != 0)
                    emitLine(u"%1(%2)=%3"_s.arg(n).arg(r).arg(list[r]));
        };
        num(u"FarShown"_s, s.farShown);
        num(u"NearShown"_s, s.nearShown);
        num(u"StationShown"_s, s.stationShown);
        num(u"OncomingShown"_s, s.oncomingShown);
        num(u"CrewShown"_s, s.crewShown);
        num(u"TrackShown"_s, s.trackShown);
        num(u"LightShown"_s, s.lightShown);
        num(u"FarRow"_s, s.farRow);
        names(u"FarNames"_s, s.farNames);
        num(u"NearRow"_s, s.nearRow);
        names(u"NearNames"_s, s.nearNames);
        num(u"StationRow"_s, s.stationRow);
        names(u"StationNames"_s, s.stationNames);
        sizes(u"StationMaskW"_s, s.stationMaskW);
        sizes(u"StationMaskH"_s, s.stationMaskH);
        num(u"TrackRow"_s, s.trackRow);
        names(u"TrackNames"_s, s.trackNames);
        sizes(u"TrackMaskW"_s, s.trackMaskW);
        sizes(u"TrackMaskH"_s, s.trackMaskH);
        num(u"OncomingRow"_s, s.oncomingRow);
        names(u"OncomingNames"_s, s.oncomingNames);
        sizes(u"OncomingMaskW"_s, s.oncomingMaskW);
        sizes(u"OncomingMaskH"_s, s.oncomingMaskH);
        num(u"CrewMaskRow"_s, s.crewMaskRow);
        num(u"CrewPosRow"_s, s.crewPosRow);
        num(u"LightHalfWidth"_s, s.lightHalfWidth);
        if (wanted(u"StationType"_s))
            emitLine(u"StationType="_s + jsonString(s.stationType));
        num(u"StartRequest"_s, s.startRequest);
        num(u"ViewerOpen"_s, editor_->viewerOpen);
    } else {
        // The control types are tried in turn; a control of none of them prints nothing.
        Control* c = editor_->control(what);
        if (!c)
            fail(u"unknown control "_s + what);
        auto quoteAll = [](const QStringList& items) {
            QStringList q;
            for (const QString& i : items)
                q << jsonString(i);
            return u"["_s + q.join(u',') + u"]"_s;
        };
        if (auto* t = qobject_cast<TextBox*>(c)) {
            emitLine(what + u": "_s + jsonString(t->text()));
        } else if (auto* l = qobject_cast<Label*>(c)) {
            QString line = what + u": "_s + jsonString(l->caption());
            // The colour is added only when the label has a valid back colour.
            if (l->backColor().isValid())
                line += u" colour=%1,%2,%3"_s.arg(l->backColor().red()).arg(l->backColor().green()).arg(
                    l->backColor().blue());
            emitLine(line);
        } else if (auto* lb = qobject_cast<ListBox*>(c)) {
            QStringList sel;
            for (int i : lb->selection())
                sel << QString::number(i);
            emitLine(what + u": "_s + quoteAll(lb->items()) + u" selected=["_s + sel.join(u',') + u"]"_s);
        } else if (auto* cb = qobject_cast<ComboBox*>(c)) {
            emitLine(what + u": "_s + jsonString(cb->text()) + u' ' + quoteAll(cb->items()));
        } else if (auto* b = qobject_cast<Button*>(c)) {
            emitLine(what + u": "_s + jsonString(b->caption()));
        } else if (auto* g = qobject_cast<GridControl*>(c)) {
            const Table& t = g->table();
            // With a row and a column the cell is printed; otherwise the grid's position and
            // scroll state.
            if (w.size() >= 4) {
                bool okR = false, okC = false;
                const int r = w[2].toInt(&okR), col = w[3].toInt(&okC);
                if (!okR || !okC || !t.inRange(r, col))
                    fail(u"no cell "_s + w[2] + u' ' + w[3]);
                emitLine(u"%1(%2,%3): %4"_s.arg(what).arg(r).arg(col).arg(jsonString(t.cell(r, col))));
            } else {
                emitLine(u"%1: Row=%2 Col=%3 FixedCols=%4 LeftCol=%5 TopRow=%6"_s.arg(what)
                             .arg(t.row())
                             .arg(t.col())
                             .arg(t.fixedCols())
                             .arg(t.leftCol())
                             .arg(t.topRow()));
            }
        } else if (auto* p = qobject_cast<Picture*>(c)) {
            emitLine(u"%1: left=%2 top=%3"_s.arg(what).arg(p->left()).arg(p->top()));
        } else if (auto* pb = qobject_cast<ProgressBar*>(c)) {
            emitLine(u"%1: min=%2 max=%3 value=%4"_s.arg(what).arg(pb->minimum()).arg(pb->maximum()).arg(pb->value()));
        }
    }
}

void ScriptRunner::message(const QString& text, const QString& title, MessageIcon icon) {
    emitLine(u"MSG %1 %2 %3"_s.arg(title, iconName(icon), escapeLineBreaks(text)));
}

bool ScriptRunner::question(const QString& text, const QString& title) {
    // Without a queued answer, only the first such error is kept and the question is answered no;
    // runLine fails the command afterwards.
    if (answers_.empty()) {
        if (pendingError_.isEmpty())
            pendingError_ = u"no answer queued for the question "_s + escapeLineBreaks(text);
        return false;
    }
    const bool yes = answers_.front();
    answers_.pop_front();
    emitLine(u"ASK %1 %2 -> %3"_s.arg(title, escapeLineBreaks(text), yes ? u"yes"_s : u"no"_s));
    return yes;
}

SaveChoice ScriptRunner::askSave(const QString& text, const QString& title) {
    // Without a queued answer the question is answered cancel and an error is left for runLine.
    if (saveAnswers_.empty()) {
        if (pendingError_.isEmpty())
            pendingError_ = u"no answer save|discard|cancel queued for the question "_s + text;
        return SaveChoice::Cancel;
    }
    const SaveChoice choice = saveAnswers_.front();
    saveAnswers_.pop_front();
    const QString answer = choice == SaveChoice::Save      ? u"save"_s
                           : choice == SaveChoice::Discard ? u"discard"_s
                                                           : u"cancel"_s;
    emitLine(u"ASK %1 %2 -> %3"_s.arg(title, text, answer));
    return choice;
}

QString ScriptRunner::fileDialog(FileDialogMode mode, const QString&) {
    const QString m = mode == FileDialogMode::Open ? u"open"_s : u"save"_s;
    // The empty return is the dialog's cancel, both when nothing is queued and for a queued file
    // cancel.
    if (files_.empty()) {
        if (pendingError_.isEmpty())
            pendingError_ = u"no file queued for the "_s + m + u" dialog"_s;
        return {};
    }
    const QString path = files_.front();
    files_.pop_front();
    emitLine(u"FILE %1 -> %2"_s.arg(m, path.isEmpty() ? u"cancel"_s : path));
    return path;
}

// Only sets the flag; runLine ends the run after the current command.
void ScriptRunner::quit() { quit_ = true; }

void ScriptRunner::statusMessage(const QString& text) {
    // Empty texts, which clear the status bar, produce no line.
    if (!text.isEmpty())
        emitLine(u"STATUS "_s + escapeLineBreaks(text));
}

void ScriptRunner::main() {
    // The line is written before the Viewer model runs, so it comes before any output the drawing
    // produces.
    emitLine(u"VIEWER Main"_s);
    editor_->viewerModel().main();
}

void ScriptRunner::indexLoad() {
    emitLine(u"VIEWER IndexLoad"_s);
    editor_->viewerModel().indexLoad();
}

void ScriptRunner::prepare(SoundChannel channel, const QString& path) {
    // The path is printed relative to the asset root.
    emitLine(u"SOUND prepare %1 %2"_s.arg(channelName(channel), relativeToRoot(path)));
}

void ScriptRunner::play(SoundChannel channel) { emitLine(u"SOUND play %1"_s.arg(channelName(channel))); }

} // namespace velmora
