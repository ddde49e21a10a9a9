#pragma once
// Shared by the window tests: a sample install folder and a guard that answers modal dialogs.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace velmora::test {

// Makes the sample install folder with the project's own generator.
inline QString makeSampleInstall(const QTemporaryDir& dir) {
    const QString root = dir.path() + QStringLiteral("/install");
    QProcess p;
    p.start(QStringLiteral(VELMORA_SAMPLE_TOOL), {root});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return root;
}

// Closes every message box that opens while it lives, answering with `answer`, and keeps the
// title and text of each, so that a test never hangs on a modal dialog.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok) : answer_(answer) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen << box->windowTitle() + QStringLiteral(": ") + box->text();
            icons << box->icon();
            QStringList texts;
            for (QAbstractButton* button : box->buttons())
                texts << button->text();
            buttons << texts;
            QAbstractButton* b = box->button(answer_);
            if (!b)
                b = box->button(QMessageBox::Ok);
            if (b)
                b->click();
            else
                box->reject();
        });
        timer_.start();
    }
    QStringList seen;
    QList<QMessageBox::Icon> icons;
    QList<QStringList> buttons;

private:
    QMessageBox::StandardButton answer_;
    QTimer timer_;
};

// Runs the Qt Test object TestObject on the offscreen platform with the screens of `screens`, a
// list of the platform's screen entries, such as
//   {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96,
//    "logicalBaseDpi": 96, "dpr": 1}
template <typename TestObject>
int runOnScreens(int argc, char** argv, const char* screens) {
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("screens.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QByteArray(R"({"screens": [)") + screens + "]}");
    file.close();
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + path).toLocal8Bit());
    QApplication app(argc, argv);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace velmora::test
