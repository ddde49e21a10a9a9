// Endurance: a seeded, repeatable script of random user actions through the event-script runner,
// over every control of the main window and the Viewer, ending with a save; the saved route must
// load back to the same document. VELMORA_ENDURANCE_ACTIONS sets the number of actions (5000 by
// default, scripts/endurance runs 100000) and VELMORA_ENDURANCE_SEED the seed.
#include "action_script.h"
#include "editor/editor.h"
#include "editor/history/history.h"
#include "editor/state/window_layout.h"
#include "routefile/route_file.h"
#include "runner/script_runner.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Counts the lines the runner prints and keeps only the last ones, so that a long run does not
// hold its whole output.
class LineSink : public QIODevice {
public:
    LineSink() { open(QIODevice::WriteOnly); }
    qint64 lines = 0;
    qint64 saved = 0;
    QString last;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        pending_.append(data, len);
        qsizetype nl;
        while ((nl = pending_.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending_.left(nl));
            pending_.remove(0, nl + 1);
            ++lines;
            if (line.contains(u"保存しました"_s))
                ++saved;
            last = line;
        }
        return len;
    }

private:
    QByteArray pending_;
};

qint64 peakResidentKb() {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}


} // namespace

class TestReliabilityEndurance : public QObject {
    Q_OBJECT
private slots:
    void randomActionsEndWithARouteThatLoadsBack() {
        const int actions = qEnvironmentVariableIsSet("VELMORA_ENDURANCE_ACTIONS")
                                ? qEnvironmentVariableIntValue("VELMORA_ENDURANCE_ACTIONS")
                                : 5000;
        const quint32 seed = qEnvironmentVariableIsSet("VELMORA_ENDURANCE_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("VELMORA_ENDURANCE_SEED"))
                                 : 20261212u;
        QTemporaryDir root, tmp;
        QVERIFY(test::writeActionInstall(root.path()));

        test::ActionScript gen(seed, tmp.path());
        {
            // The lists whose items are fixed at start-up, and the sizes of the grids.
            ScriptRunner probe(root.path());
            QString o;
            QTextStream out(&o);
            probe.run(QString(), out, out);
            QMap<QString, int> fixed;
            QMap<QString, QPair<int, int>> sizes;
            for (const ControlSpec& s : mainWindowLayout()) {
                if (auto* l = qobject_cast<ListBox*>(probe.editor().control(s.name)); l && !l->items().isEmpty())
                    fixed[s.name] = int(l->items().size());
                if (auto* g = qobject_cast<GridControl*>(probe.editor().control(s.name)))
                    sizes[s.name] = {g->table().rows(), g->table().cols()};
            }
            gen.setFixedLists(fixed);
            gen.setGridSizes(sizes);
        }
        QString script;
        for (int i = 0; i < actions; ++i)
            script += gen.next() + u'\n';
        const QString final = tmp.filePath(u"final.csv"_s);
        script += u"file \"%1\"\nclick Command2\n"_s.arg(final);

        LineSink sink;
        QTextStream out(&sink);
        QString errText;
        QTextStream err(&errText);
        ScriptRunner runner(root.path());
        // Line by line: an undo or redo with nothing to take back is a script error, so those
        // the generator wrote at such a moment are left out.
        runner.start(out, err);
        std::optional<int> rc;
        for (const QString& line : script.split(u'\n')) {
            if ((line == u"undo" && !runner.editor().history().canUndo()) ||
                (line == u"redo" && !runner.editor().history().canRedo()))
                continue;
            if ((rc = runner.runLine(line)))
                break;
        }
        if (!rc)
            rc = runner.finish();
        QVERIFY2(rc == 0, qPrintable(errText));
        QVERIFY2(sink.last.contains(u"保存しました"_s), qPrintable(sink.last));

        // The file holds exactly the editor's document, and loading it gives that document back.
        const QByteArray saved = test::readAll(final);
        const WriteResult now = writeRouteFile(runner.editor().gatherDocument());
        QVERIFY(!now.error);
        QCOMPARE(saved, now.bytes);
        const QString again = tmp.filePath(u"again.csv"_s);
        int rc2 = -1;
        const QString out2 = ScriptRunner::runToString(
            root.path(), u"file \"%1\"\nclick Command1\nfile \"%2\"\nclick Command2\n"_s.arg(final, again), &rc2);
        QVERIFY2(rc2 == 0 && out2.contains(u"保存しました"_s), qPrintable(out2));
        QCOMPARE(test::readAll(again), saved);
        const ReadResult read = readRouteFile(saved);
        QVERIFY(!read.error);
        QVERIFY(read.document.sameContent(readRouteFile(test::readAll(again)).document));

        qInfo("%d actions (seed %u): %lld output lines, %lld saves, peak resident memory %lld kB", actions, seed,
              sink.lines, sink.saved, peakResidentKb());
    }
};

QTEST_GUILESS_MAIN(TestReliabilityEndurance)
#include "test_reliability_endurance.moc"
