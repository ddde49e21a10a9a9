#pragma once

#include "editor/state/editor_ui.h"
#include "sound/sound_backend.h"
#include "viewer/viewer_scene.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class Editor;
class OverviewModel;
class TableFind;

// Drives the headless editor with a script of user actions, one per line, and prints
// what the user would see. Tests use it for scenario cases; anyone can use it to check
// a behaviour without a display.
class ScriptRunner : private EditorUi, private ViewerPort, private SoundBackend {
public:
    // dataDir: the folder of recovery files; empty (the default) writes none and offers none, so
    // that a script never meets the files of a real editor.
    explicit ScriptRunner(const QString& assetRoot, const QString& dataDir = QString());
    ~ScriptRunner() override;

    // Runs a whole script. Output lines go to out; a script error is written to err as
    // "ERROR line N: ..." and the result is 2; otherwise 0.
    int run(const QString& script, QTextStream& out, QTextStream& err);
    // The same for lines as they arrive (standard input): each is run, and its output flushed,
    // before the next is read.
    int run(QTextStream& in, QTextStream& out, QTextStream& err);
    // Line by line, for a caller that waits for lines itself: start, then runLine for each (a
    // value is the end of the run with that exit status), then finish at the end of the input.
    void start(QTextStream& out, QTextStream& err);
    std::optional<int> runLine(QString line);
    int finish();
    // Convenience for tests: the printed output, or the error line.
    static QString runToString(const QString& assetRoot, const QString& script, int* exitCode = nullptr);

    Editor& editor() { return *editor_; }
    bool quitRequested() const { return quit_; }

    // The action language, one entry a command: its form and what it does. velmora-script --help
    // prints it, and its manual page is made from that output, so the two cannot drift apart.
    struct Command {
        const char* form;
        const char* what;
    };
    static const std::vector<Command>& language();
    // The whole language as help text: the commands, then how arguments and output are written.
    static QString languageHelp();

    // Splits a line into words; a double-quoted text is one word (its quotes kept).
    static std::optional<QStringList> tokenize(const QString& line);
    static QString jsonString(const QString& text);

private:
    struct Failure {
        QString message;
    };
    int runLines(const std::function<std::optional<QString>()>& next, QTextStream& out, QTextStream& err);
    void execute(const QStringList& words);
    void print(const QStringList& words);
    void emitLine(const QString& line);
    void fail(const QString& message);
    int itemIndex(const QStringList& items, const QString& word) const;
    QString textArg(const QString& word) const;
    QString relativeToRoot(const QString& path) const;
    // The problems and the diagram of the route being edited, made at the first command that needs them.
    OverviewModel& overview();

    // EditorUi
    void message(const QString& text, const QString& title, MessageIcon icon) override;
    bool question(const QString& text, const QString& title) override;
    SaveChoice askSave(const QString& text, const QString& title) override;
    QString fileDialog(FileDialogMode mode, const QString& filter) override;
    void quit() override;
    void statusMessage(const QString& text) override;
    // ViewerPort
    void main() override;
    void indexLoad() override;
    // SoundBackend
    void prepare(SoundChannel channel, const QString& path) override;
    void play(SoundChannel channel) override;

    QString assetRoot_;
    std::unique_ptr<Editor> editor_;
    std::unique_ptr<OverviewModel> overview_;
    std::unique_ptr<TableFind> find_;
    QTextStream* out_ = nullptr;
    QTextStream* err_ = nullptr;
    int lineNumber_ = 0;
    std::deque<bool> answers_;
    // The save question has its own queue: a script may queue its answer before a load or a
    // close that turns out not to ask, without upsetting the Yes/No questions after it.
    std::deque<SaveChoice> saveAnswers_;
    bool recoveryOffered_ = false;
    std::deque<QString> files_;
    QString pendingError_;
    bool quit_ = false;
};

} // namespace velmora
