#pragma once

#include "app/editor_ui.h"
#include "sound/sound_backend.h"
#include "viewer/viewer_scene.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class Editor;
class OverviewModel;

// Drives the headless editor with a script of user actions, one per line, and prints
// what the user would see. Tests use it for scenario cases; anyone can use it to check
// a behaviour without a display.
class ScriptRunner : private EditorUi, private ViewerPort, private SoundBackend {
public:
    explicit ScriptRunner(const QString& assetRoot);
    ~ScriptRunner() override;

    // Runs a whole script. Output lines go to out; a script error is written to err as
    // "ERROR line N: ..." and the result is 2; otherwise 0.
    int run(const QString& script, QTextStream& out, QTextStream& err);
    // Convenience for tests: the printed output, or the error line.
    static QString runToString(const QString& assetRoot, const QString& script, int* exitCode = nullptr);

    Editor& editor() { return *editor_; }
    bool quitRequested() const { return quit_; }

    // Splits a line into words; a double-quoted text is one word (its quotes kept).
    static std::optional<QStringList> tokenize(const QString& line);
    static QString jsonString(const QString& text);

private:
    struct Failure {
        QString message;
    };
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
    QString fileDialog(FileDialogMode mode, const QString& filter) override;
    void quit() override;
    // ViewerPort
    void main() override;
    void indexLoad() override;
    // SoundBackend
    void prepare(SoundChannel channel, const QString& path) override;
    void play(SoundChannel channel) override;

    QString assetRoot_;
    std::unique_ptr<Editor> editor_;
    std::unique_ptr<OverviewModel> overview_;
    QTextStream* out_ = nullptr;
    std::deque<bool> answers_;
    std::deque<QString> files_;
    QString pendingError_;
    bool quit_ = false;
};

} // namespace velmora
