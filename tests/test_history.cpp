// Never losing work: undo and redo give back the exact route (saved bytes) and entry state, the
// recovery file survives a killed editor, and a file changed by another program is noticed.
#include "action_script.h"
#include "editor/editor.h"
#include "editor/files/file_controller.h"
#include "editor/history/history.h"
#include "editor/history/recovery_store.h"
#include "editor/state/controls.h"
#include "editor/state/file_watch.h"
#include "editor/state/window_layout.h"
#include "recording_ui.h"
#include "routefile/route_dump.h"
#include "routefile/route_file.h"
#include "runner/script_runner.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// The entry state a step must bring back, printed by the runner.
const QString kProbe =
    u"print fillrow MSFlexGrid5 9\nprint fillrow MSFlexGrid5 7\nprint fillrow MSFlexGrid3 1\n"
    "print fillrow MSFlexGrid3 4\nprint pickcolumn route\nprint boxrow Text8\n"
    "print MSFlexGrid5\nprint MSFlexGrid3\nprint List1(14)\nprint Text1(0)\nprint Label10(0)\n"_s;

[[maybe_unused]] QString velmoraScript() {
    return QStringLiteral(VELMORA_TOOLS_DIR) + u"/velmora-script"_s;
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        root_ = tmp_.filePath(u"root"_s);
        const QString r = root_ + u"/路線素材/東線/"_s;
        QVERIFY(test::writeBitmap(r + u"day/駅/st1.bmp"_s, 75, 64));
        QVERIFY(test::writeBitmap(r + u"day/駅/st2.bmp"_s, 40, 30));
        QVERIFY(test::writeWave(r + u"run.wav"_s));
        QVERIFY(test::writeBitmap(root_ + u"/列車/113系/day/EF81.bmp"_s, 40, 16));
    }

    void undoAndRedoGiveBackTheRoute_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("prepare"); // after the first save: clicks that make no step
        QTest::addColumn<QString>("action");  // one step
        const QString folder =
            u"dropdown Combo1\nchoose Combo1 \"東線\"\nclick MSFlexGrid5 2 7\ntype Text8 \"京都\"\n"_s;
        QTest::newRow("pick-list write") << folder << u"click MSFlexGrid5 3 9"_s << u"dblclick List1(8) 1"_s;
        QTest::newRow("typing one box")
            << folder << u"click MSFlexGrid5 5 7"_s << u"type Text8 \"新大阪\"\nbackspace Text8 1"_s;
        QTest::newRow("batch add") << folder << u"click MSFlexGrid3 2 1\nselect List1(5) 0 1"_s
                                   << u"click Command8(2)"_s;
        QTest::newRow("All Clear") << folder + u"select List1(5) 0\nclick Command8(2)\nchoose Combo8(0) 0"_s
                                   << QString() << u"click AllClear(2)"_s;
        // A double-click comes after its click, which moves the current cell: undo goes back to there.
        QTest::newRow("double-click empties")
            << folder << u"click MSFlexGrid5 2 7"_s << u"dblclick MSFlexGrid5 2 7"_s;
        QTest::newRow("basic combo") << folder << u"dropdown Combo2"_s << u"choose Combo2 \"113系\""_s;
        QTest::newRow("load") << folder + u"file \"$TMP/other.csv\"\nclick Command2\nset Text1(0) \"別\"\n"_s
                                          "click MSFlexGrid5 7 7\ntype Text8 \"名古屋\""_s
                              << QString() << u"answer discard\nfile \"$TMP/other.csv\"\nclick Command1"_s;
    }

    // The saved bytes and the entry state after undo are those before the step; after redo, those
    // after it. (A save moves the current cells, so the state is printed after each save.)
    void undoAndRedoGiveBackTheRoute() {
        QFETCH(QString, setUp);
        QFETCH(QString, prepare);
        QFETCH(QString, action);
        QTemporaryDir t;
        auto save = [&](const QString& name) {
            return u"file \"%1/%2\"\nclick Command2\n"_s.arg(t.path(), name);
        };
        QString script = setUp + u'\n' + save(u"before.csv"_s) + prepare + u'\n' + kProbe + action + u'\n' +
                         kProbe + save(u"after.csv"_s) + u"undo\n"_s + kProbe + save(u"undone.csv"_s) +
                         u"redo\n"_s + kProbe + save(u"redone.csv"_s);
        script.replace(u"$TMP"_s, t.path());
        int rc = -1;
        const QString out = ScriptRunner::runToString(root_, script, &rc);
        QVERIFY2(rc == 0, qPrintable(out.right(400)));

        QStringList probes;
        QString cur;
        for (const QString& l : out.split(u'\n')) {
            if (l.startsWith(u"fillrow MSFlexGrid5 9"_s)) cur.clear();
            cur += l + u'\n';
            if (l.startsWith(u"Label10(0)"_s)) probes << cur;
        }
        QCOMPARE(probes.size(), 4);
        QCOMPARE(probes[2], probes[0]);
        QCOMPARE(probes[3], probes[1]);

        const QByteArray before = test::readAll(t.filePath(u"before.csv"_s));
        const QByteArray after = test::readAll(t.filePath(u"after.csv"_s));
        QVERIFY(!before.isEmpty());
        QVERIFY2(before != after, "the step changed nothing");
        QCOMPARE(test::readAll(t.filePath(u"undone.csv"_s)), before);
        QCOMPARE(test::readAll(t.filePath(u"redone.csv"_s)), after);
    }

    // A load of a whole route and "All Clear" change most cells of their tables (each kept whole by
    // its step, and a table equal to one an earlier step holds shared with it): every undo and redo
    // gives back the saved bytes, also after the same route is loaded again and cleared again, which
    // writes into cells shared with the steps before.
    void wholeTableStepsGiveBackTheRoute() {
        QTemporaryDir t;
        RouteDocument doc = RouteDocument::blank();
        int n = 0;
        for (const RouteFileSlot& slot : routeFileSlots()) {
            ++n;
            QString value = u"2"_s;
            if (slot.type == RouteFieldType::Text) value = u"駅名%1ｴｷ"_s.arg(n);
            if (slot.type == RouteFieldType::Whole) value = QString::number(n % 2000);
            if (slot.type == RouteFieldType::Real) value = u"1.5"_s;
            if (slot.kind == RouteSlotKind::Basic) doc.basic[slot.basicField] = value;
            if (slot.kind == RouteSlotKind::RunningSound) doc.runningSound[slot.oncoming] = value;
            if (slot.kind == RouteSlotKind::Cell) doc.table(slot.table, slot.oncoming).setCell(slot.row, slot.col, value);
        }
        doc.basic[RouteFolder] = u"東線"_s;
        doc.basic[TrainFolder] = u"113系"_s;
        const WriteResult full = writeRouteFile(doc);
        QVERIFY(!full.error);
        QVERIFY(!saveRouteFileBytes(full.bytes, t.filePath(u"full.csv"_s)));

        auto save = [&](const QString& name) { return u"file \"%1/%2.csv\"\nclick Command2\n"_s.arg(t.path(), name); };
        const QString load = u"file \"%1\"\nclick Command1\n"_s.arg(t.filePath(u"full.csv"_s));
        const QStringList steps = {load, u"click AllClear(4)\n"_s, load, u"click AllClear(4)\n"_s};
        QString script = save(u"s0"_s);
        for (int i = 0; i < steps.size(); ++i) script += steps[i] + save(u"s%1"_s.arg(i + 1));
        for (int i = steps.size(); i > 0; --i) script += u"undo\n"_s + save(u"undone%1"_s.arg(i - 1));
        for (int i = 0; i < steps.size(); ++i) script += u"redo\n"_s + save(u"redone%1"_s.arg(i + 1));
        int rc = -1;
        const QString out = ScriptRunner::runToString(root_, script, &rc);
        QVERIFY2(rc == 0, qPrintable(out.right(400)));

        auto bytes = [&](const QString& name) { return test::readAll(t.filePath(name + u".csv"_s)); };
        QCOMPARE(bytes(u"s1"_s), full.bytes);
        QCOMPARE(bytes(u"s3"_s), full.bytes);
        QVERIFY(bytes(u"s2"_s) != full.bytes);
        QCOMPARE(bytes(u"s4"_s), bytes(u"s2"_s));
        for (int i = 0; i < steps.size(); ++i) {
            QCOMPARE(bytes(u"undone%1"_s.arg(i)), bytes(u"s%1"_s.arg(i)));
            QCOMPARE(bytes(u"redone%1"_s.arg(i + 1)), bytes(u"s%1"_s.arg(i + 1)));
        }
    }

    // The recovery file holds any text, and the file name; a foreign or broken one is refused.
    void recoveryFileRoundTrip() {
        RouteDocument doc = RouteDocument::blank();
        doc.basic[RouteName] = u"a \"quoted\", name\nwith a line break"_s;
        doc.routeData.setCell(3, 7, u"駅,名"_s);
        const QByteArray bytes = RecoveryStore::encode(doc, u"/x/ルート.csv"_s);
        RouteDocument back;
        QString file, error;
        QVERIFY2(RecoveryStore::decode(bytes, &back, &file, &error), qPrintable(error));
        QCOMPARE(file, u"/x/ルート.csv"_s);
        QCOMPARE(back.basic[RouteName], doc.basic[RouteName]);
        QCOMPARE(back.routeData.cell(3, 7), u"駅,名"_s);
        QVERIFY(!RecoveryStore::decode("{\"format\": \"something else\"}", &back, &file, &error));
        QVERIFY(!RecoveryStore::decode("{ not json", &back, &file, &error));
    }

    // An editor torn down with a modified route (the window destroyed without asking) keeps its
    // recovery file and touches nothing of its own that is already gone.
    void modifiedEditorTornDownKeepsItsRecoveryFile() {
        QTemporaryDir data;
        test::RecordingUi ui;
        {
            Editor ed(ui, root_);
            ed.setDataDir(data.path());
            ed.formLoad();
            ed.textBox(u"Text1(0)"_s).setText(u"本線"_s);
            QVERIFY(ed.isModified());
            ed.writeRecovery(true);
        }
        QStringList files;
        for (const QFileInfo& f : QDir(data.path()).entryInfoList(QDir::Files))
            if (f.suffix() == u"json"_s) files << f.fileName();
        QCOMPARE(files.size(), 1);
    }

    // "No" moves a left-over file into "discarded", which keeps the last ten.
    void declinedRecoveryFilesAreKeptTen() {
        QTemporaryDir data;
        const QByteArray bytes = RecoveryStore::encode(RouteDocument::blank(), QString());
        // Written at 8:09 on 13 December: the question names that time.
        const QDateTime when(QDate(2026, 12, 13), QTime(8, 9, 30));
        for (int i = 0; i < 12; ++i) {
            QFile f(data.filePath(u"recovery-left%1.json"_s.arg(i, 2, 10, QChar(u'0'))));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush());
            QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
        }
        for (int i = 0; i < 12; ++i) {
            QString o, e;
            QTextStream out(&o), err(&e);
            ScriptRunner runner(root_, data.path());
            QCOMPARE(runner.run(u"answer no\nprint modified\n"_s, out, err), 0);
            QCOMPARE(
                o,
                u"ASK VelmoraMaker 保存されなかった変更があります（12月13日 8:09）。復元しますか？ -> no\nmodified: 0\n"_s);
        }
        QCOMPARE(QDir(data.filePath(u"discarded"_s)).entryList(QDir::Files).size(), 10);
        QVERIFY(QDir(data.path()).entryList({u"recovery-*.json"_s}, QDir::Files).isEmpty());
        // Nothing left over: the next start asks nothing.
        QCOMPARE(ScriptRunner::runToString(root_, u"print modified"_s), u"modified: 0\n"_s);
    }

    // An editor killed after its recovery write comes back, when asked, with the same route,
    // modified and under its file name; saving it writes what the edits would have saved.
    void killedEditorIsRecovered() {
#ifndef Q_OS_UNIX
        QSKIP("SIGKILL is a POSIX signal");
#else
        QTemporaryDir data, t;
        const QString named = t.filePath(u"named.csv"_s);
        const QString edits =
            u"dropdown Combo1\nchoose Combo1 \"東線\"\nselect List1(5) 0 1\nclick Command8(2)\n"_s
            u"click MSFlexGrid5 2 7\ntype Text8 \"品川\"\nset Text1(0) \"路線\"\n"_s
            u"click MSFlexGrid5 2 7\ntype Text8 \"駅\"\nundo\nredo\n"_s;
        // What the edits save when nothing goes wrong.
        const QString expectedFile = t.filePath(u"expected.csv"_s);
        QString ref =
            ScriptRunner::runToString(root_, u"file \"%1\"\nclick Command2\n"_s.arg(named) + edits +
                                                 u"file \"%1\"\nclick Command2\n"_s.arg(expectedFile));
        QVERIFY2(ref.endsWith(u"保存しました\n"_s), qPrintable(ref));

        QProcess p;
        p.start(velmoraScript(), {u"--asset-root"_s, root_, u"--data-dir"_s, data.path(), u"-"_s});
        QVERIFY(p.waitForStarted());
        p.write((u"file \"%1\"\nclick Command2\n"_s.arg(named) + edits + u"recover\nprint modified\n"_s)
                    .toUtf8());
        QByteArray seen;
        while (!seen.contains("modified: 1\n")) {
            QVERIFY2(p.waitForReadyRead(20000), seen.constData());
            seen += p.readAllStandardOutput();
        }
        p.kill(); // SIGKILL: no clean-up runs
        QVERIFY(p.waitForFinished());
        QCOMPARE(QDir(data.path()).entryList({u"recovery-*.json"_s}, QDir::Files).size(), 1);

        const QString restored = t.filePath(u"restored.csv"_s);
        QProcess again;
        again.start(velmoraScript(), {u"--asset-root"_s, root_, u"--data-dir"_s, data.path(), u"-"_s});
        QVERIFY(again.waitForStarted());
        again.write(u"answer yes\nprint modified\nprint title\nprint Text1(0)\nfile \"%1\"\nclick Command2\n"
                    "print modified\n"_s.arg(restored)
                        .toUtf8());
        again.closeWriteChannel();
        QVERIFY(again.waitForFinished(30000));
        const QString out = QString::fromUtf8(again.readAllStandardOutput());
        QCOMPARE(again.exitCode(), 0);
        for (const QString& line :
             {u"ASK VelmoraMaker 「named.csv」の保存されなかった変更があります（"_s, u"）。復元しますか？ -> yes\n"_s,
              u"modified: 1\ntitle: \"named.csv* - VelmoraMaker\"\nText1(0): \"路線\"\n"_s,
              u"保存しました\nmodified: 0\n"_s})
            QVERIFY2(out.contains(line), qPrintable(out));
        QCOMPARE(test::readAll(restored), test::readAll(expectedFile));
        // Saved: the recovery file is gone.
        QVERIFY(QDir(data.path()).entryList({u"recovery-*.json"_s}, QDir::Files).isEmpty());
#endif
    }

    // Another program changes the loaded file: the editor asks to reload it, and reloads it
    // through the load procedure; saving over it later asks first.
    void fileChangedOnDisk() {
        QTemporaryDir t;
        const QString path = t.filePath(u"r.csv"_s);
        test::RecordingUi ui;
        Editor ed(ui, root_);
        ed.formLoad();
        ed.textBox(u"Text1(0)"_s).setText(u"最初"_s);
        ui.files.push_back(path);
        QVERIFY(ed.files().save());
        QVERIFY(!ed.isModified());

        // The editor's own save is no change.
        ed.checkDisk();
        QSignalSpy changed(&ed.fileWatch(), &FileWatch::changedExternally);
        QCOMPARE(changed.count(), 0);

        // Another program writes the file: the watcher sees it (with an event loop), the question
        // comes once, and "yes" reloads it.
        RouteDocument other = RouteDocument::blank();
        other.basic[RouteName] = u"他のプログラム"_s;
        const QByteArray otherBytes = writeRouteFile(other).bytes;
        QVERIFY(test::touch(path, otherBytes));
        ui.answer = true;
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(ed.textBox(u"Text1(0)"_s).text(), u"他のプログラム"_s);
        QVERIFY(!ed.isModified());
        ed.checkDisk();
        QCOMPARE(changed.count(), 1);

        // Declined: the route stays; saving over the changed file asks, and "no" writes nothing.
        RouteDocument third = RouteDocument::blank();
        third.basic[RouteName] = u"三度目"_s;
        const QByteArray thirdBytes = writeRouteFile(third).bytes;
        QVERIFY(test::touch(path, thirdBytes));
        ui.answer = false;
        ed.checkDisk();
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(ed.textBox(u"Text1(0)"_s).text(), u"他のプログラム"_s);
        ui.files.push_back(path);
        QVERIFY(!ed.files().save());
        QCOMPARE(test::readAll(path), thirdBytes);
        ui.answer = true;
        ui.files.push_back(path);
        QVERIFY(ed.files().save());
        QVERIFY(test::readAll(path) != thirdBytes);
    }

    // The property: random actions (the endurance generator, with loads of routes that set every
    // folder, the folder drop-downs and All Clear), then undo of every step gives back the dump,
    // the entry rows and the current cells from before the first step, redo of every step those
    // after the last; and after every action the route is marked modified exactly when its dump
    // differs from the dump of the file in use as it was last loaded or saved.
    void undoAllAndRedoAllOverRandomActions() {
        QTemporaryDir root, tmp;
        QVERIFY(test::writeActionInstall(root.path()));
        // Two routes with every folder and pick set.
        QStringList routes;
        for (const QString& name : {u"全部1"_s, u"全部2"_s}) {
            const QString f = tmp.filePath(name + u".csv"_s);
            int rc = -1;
            const QString o = ScriptRunner::runToString(
                root.path(),
                u"dropdown Combo1\nchoose Combo1 \"東線\"\nchoose Combo8(0) 0\nclick MSFlexGrid3 1 1\n"
                "select List1(5) 0\nclick Command8(2)\ndropdown Combo2\nchoose Combo2 \"113系\"\n"
                "choose Combo3(0) \"EF81\"\nchoose Combo4(0) 0\nchoose Combo5(0) 0\nchoose Combo9 0\n"
                "set Text1(0) \"%1\"\nfile \"%2\"\nclick Command2\n"_s.arg(name, f),
                &rc);
            QVERIFY2(rc == 0 && o.contains(u"保存しました"_s), qPrintable(o));
            routes << f;
        }

        const int actions = qEnvironmentVariableIsSet("VELMORA_UNDO_ACTIONS")
                                ? qEnvironmentVariableIntValue("VELMORA_UNDO_ACTIONS")
                                : 1500;
        test::ActionScript gen(20261213u, tmp.path());
        gen.setRouteFiles(routes);
        QString o, e;
        QTextStream out(&o), err(&e);
        ScriptRunner runner(root.path());
        Editor& ed = runner.editor();
        {
            QMap<QString, int> fixed;
            QMap<QString, QPair<int, int>> sizes;
            ScriptRunner probe(root.path());
            QString po;
            QTextStream pout(&po);
            probe.run(QString(), pout, pout);
            for (const ControlSpec& s : mainWindowLayout()) {
                if (auto* l = qobject_cast<ListBox*>(probe.editor().control(s.name)); l && !l->items().isEmpty())
                    fixed[s.name] = int(l->items().size());
                if (auto* g = qobject_cast<GridControl*>(probe.editor().control(s.name)))
                    sizes[s.name] = {g->table().rows(), g->table().cols()};
            }
            gen.setFixedLists(fixed);
            gen.setGridSizes(sizes);
        }
        struct State {
            QByteArray dump;
            EntryState entry;
            QList<QPoint> current;
        };
        auto state = [&] {
            State s{dumpRoute(ed.gatherDocument()), ed.entry(), {}};
            for (Control* c : ed.controls())
                if (auto* g = qobject_cast<GridControl*>(c))
                    s.current << QPoint(g->table().col(), g->table().row());
            return s;
        };
        auto same = [](const State& a, const State& b) {
            return a.dump == b.dump && a.entry.sameRows(b.entry) && a.current == b.current;
        };
        runner.start(out, err);
        QHash<QString, QByteArray> saved{{QString(), state().dump}};
        std::optional<State> first, last;
        QUndoStack& stack = ed.history().stack();
        int steps = 0;
        for (int i = 0; i < actions; ++i) {
            for (const QString& line : gen.next().split(u'\n')) {
                const bool undoRedo = line == u"undo" || line == u"redo";
                if ((line == u"undo" && !stack.canUndo()) || (line == u"redo" && !stack.canRedo()))
                    continue;
                const State pre = state();
                const int index = stack.index(), count = stack.count();
                const qsizetype printed = o.size();
                const QString fileBefore = ed.currentFile();
                const std::optional<int> rc = runner.runLine(line);
                QVERIFY2(!rc, qPrintable(line + u'\n' + e));
                const State post = state();
                const QString said = o.mid(printed);
                if (!undoRedo) {
                    if (stack.index() == index + 1) { // a new step
                        if (index == 0)
                            first = pre;
                        last = post;
                        ++steps;
                    } else if (stack.index() == count && count == index && index > 0 && !same(pre, post)) {
                        last = post; // typing merged into the top step
                    }
                }
                // What the file in use holds as this editor last loaded or saved it.
                const bool loaded = (said.contains(u"FILE open -> "_s) || line.startsWith(u"open "_s)) &&
                                    !said.contains(u"読み込めませんでした"_s) && !said.contains(u"-> cancel"_s) &&
                                    (ed.currentFile() != fileBefore || said.contains(u"IndexLoad"_s));
                if (said.contains(u"保存しました"_s) || loaded)
                    saved[ed.currentFile()] = post.dump;
                const auto known = saved.constFind(ed.currentFile());
                const bool differs = known == saved.cend() || *known != post.dump;
                QVERIFY2(ed.isModified() == differs,
                         qPrintable(u"after \"%1\" (action %2): modified %3"_s.arg(line).arg(i).arg(ed.isModified())));
            }
        }
        QVERIFY2(steps > actions / 20, qPrintable(QString::number(steps)));
        QVERIFY(first && last);
        while (stack.canUndo())
            ed.undo();
        const State undone = state();
        QCOMPARE(undone.dump, first->dump);
        QVERIFY(undone.entry.sameRows(first->entry));
        QCOMPARE(undone.current, first->current);
        while (stack.canRedo())
            ed.redo();
        const State redone = state();
        QCOMPARE(redone.dump, last->dump);
        QVERIFY(redone.entry.sameRows(last->entry));
        QCOMPARE(redone.current, last->current);
        qInfo("%d actions, %d steps", actions, steps);
    }

    void aLoadShowsEachControlOnceInItsFinalState() {
        // Views follow `changed`. A load empties and refills the pick lists and combos and sets
        // every box; each control's views hear of it once, when the load is done, and see the
        // state it leaves.
        QTemporaryDir t;
        const QString path = t.filePath(u"r.csv"_s);
        RouteDocument doc = RouteDocument::blank();
        doc.basic[RouteFolder] = u"東線"_s;
        doc.basic[RouteName] = u"東線の名"_s;
        QVERIFY(test::touch(path, writeRouteFile(doc).bytes));
        test::RecordingUi ui;
        Editor ed(ui, root_);
        ed.formLoad();
        ComboBox& sounds = ed.combo(u"Combo8(0)"_s);
        TextBox& name = ed.textBox(u"Text1(0)"_s);
        QStringList seen;
        connect(&sounds, &Control::changed, this, [&] { seen << u"Combo8(0) "_s + sounds.items().join(u'|'); });
        connect(&name, &Control::changed, this, [&] { seen << u"Text1(0) "_s + name.text(); });
        QSignalSpy typed(&name, &TextBox::textChanged);
        ui.files.push_back(path);
        QVERIFY(ed.files().load());
        QCOMPARE(seen, (QStringList{u"Combo8(0) run"_s, u"Text1(0) 東線の名"_s}));
        // The change reactions themselves are not held back.
        QCOMPARE(typed.count(), 1);

        // Loaded again: the lists are emptied and refilled with the same items, the box keeps
        // its text; the combo's views still hear of it once.
        seen.clear();
        ui.files.push_back(path);
        QVERIFY(ed.files().load());
        QCOMPARE(seen, QStringList{u"Combo8(0) run"_s});
    }

  private:
    QTemporaryDir tmp_;
    QString root_;
};

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
