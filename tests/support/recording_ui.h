#pragma once

// An EditorUi for tests that drive the Editor object directly: files are queued, messages and
// questions are recorded.

#include "editor/state/editor_ui.h"

#include <QString>
#include <QStringList>
#include <deque>

namespace velmora::test {

class RecordingUi : public EditorUi {
public:
    std::deque<QString> files;
    QStringList messages; // "TITLE: TEXT"
    bool answer = false;

    void message(const QString& text, const QString& title, MessageIcon) override {
        messages << title + QStringLiteral(": ") + text;
    }
    bool question(const QString&, const QString&) override { return answer; }
    QString fileDialog(FileDialogMode, const QString&) override {
        if (files.empty())
            return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

} // namespace velmora::test
