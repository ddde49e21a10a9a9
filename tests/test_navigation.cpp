// Navigation and help wiring checked where the script output cannot show it: the order of a
// slide's steps, the signals the window follows, and every label of the hover groups.
#include "editor/access/keyboard_access.h"
#include "editor/editor.h"
#include "editor/help/help_controller.h"
#include "editor/help/navigation_controller.h"
#include "help/help_texts.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Counts the help windows the editor asks to show; any message fails the test.
class QuietUi : public EditorUi {
  public:
    void message(const QString& text, const QString&, MessageIcon) override { messages << text; }
    bool question(const QString&, const QString&) override { return false; }
    QString fileDialog(FileDialogMode, const QString&) override { return {}; }
    void showHelpWindow() override { ++helpShown; }
    void showSimpleHelpWindow() override { ++simpleShown; }
    QStringList messages;
    int helpShown = 0;
    int simpleShown = 0;
};

// Where each panel's way goes: the panels in the order their moves are made, with the
// first and last position of each run of moves.
struct Run {
    int panel;
    int from;
    int to;
    bool operator==(const Run&) const = default;
};

QList<Run> runsOf(const QList<PanelStep>& steps) {
    QList<Run> runs;
    int prev = 0;
    for (const PanelStep& s : steps) {
        if (runs.isEmpty() || runs.last().panel != s.panel) {
            runs.append({s.panel, s.left, s.left});
        } else {
            // Every step moves its panel by exactly one pixel.
            if (std::abs(s.left - prev) != 1) return {};
            runs.last().to = s.left;
        }
        prev = s.left;
    }
    return runs;
}

QList<int> parked(int count, int shownPanel, int shownAt) {
    QList<int> l(count, NavigationController::kParked);
    l[shownPanel] = shownAt;
    return l;
}

} // namespace

Q_DECLARE_METATYPE(QList<Run>)

class TestNavigation : public QObject {
    Q_OBJECT
  private slots:
    void slideOrder_data() {
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<Run>>("runs");
        QTest::newRow("panel 5 while 0 is shown: 0 out, then 5 in")
            << parked(9, 0, 8) << 5 << 8 << QList<Run>{{0, 9, 950}, {5, 949, 8}};
        QTest::newRow("panel 0 while 5 is shown: 0 in, then 5 out")
            << parked(9, 5, 8) << 0 << 8 << QList<Run>{{0, 949, 8}, {5, 9, 950}};
        QTest::newRow("input box 3 while box 0 is shown")
            << parked(6, 0, 232) << 3 << 232 << QList<Run>{{0, 233, 950}, {3, 949, 232}};
        QTest::newRow("the panel already shown moves nothing") << parked(9, 4, 8) << 4 << 8 << QList<Run>{};
        // A panel caught half-way is parked before the new one comes in.
        QTest::newRow("a panel left half-way is parked in index order")
            << QList<int>{950, 500, 950, 940} << 2 << 232
            << QList<Run>{{1, 501, 950}, {2, 949, 232}, {3, 941, 950}};
    }

    void slideOrder() {
        QFETCH(QList<int>, lefts);
        QFETCH(int, k);
        QFETCH(int, shown);
        QFETCH(QList<Run>, runs);
        const QList<PanelStep> steps = NavigationController::slideSteps(lefts, k, shown);
        QCOMPARE(runsOf(steps), runs);
    }

    // The end positions are in place at once and the window gets the whole way in one signal.
    void slideEndsAtOnceAndReportsItsSteps() {
        QTemporaryDir root;
        QuietUi ui;
        Editor ed(ui, root.path());
        ed.formLoad();
        QSignalSpy slid(&ed.navigation(), &NavigationController::panelsSlid);
        ed.label(u"Label5(5)"_s).click();
        QCOMPARE(slid.size(), 1);
        QCOMPARE(slid[0][0].toString(), u"Picture11"_s);
        QCOMPARE(slid[0][1].value<QList<PanelStep>>().size(), 942 * 2);
        QCOMPARE(ed.picture(u"Picture11(0)"_s).left(), 950);
        QCOMPARE(ed.picture(u"Picture11(5)"_s).left(), 8);
    }

    void specialTrackLabelsSlideTheTrackBoxInOnce() {
        QTemporaryDir root;
        QuietUi ui;
        Editor ed(ui, root.path());
        ed.formLoad();
        // The route data in view, where the labels stand.
        ed.navigation().shortcutClick(6);
        QSignalSpy slid(&ed.navigation(), &NavigationController::panelsSlid);
        for (int j = 3; j <= 6; ++j)
            ed.label(Editor::element(u"Label2"_s, j)).click();
        QCOMPARE(slid.size(), 1);
        QCOMPARE(slid[0][0].toString(), u"Picture4"_s);
        QCOMPARE(runsOf(slid[0][1].value<QList<PanelStep>>()), (QList<Run>{{0, 233, 950}, {1, 949, 232}}));
        QCOMPARE(ed.gridOf(TableKind::RouteData).table().leftCol(), 37);
        QCOMPARE(ed.focus(), u"Text18(0)"_s);
        QCOMPARE(ed.label(u"Label2(6)"_s).backColor(), QColor(255, 255, 128));
        QCOMPARE(ed.label(u"Label2(3)"_s).backColor(), QColor(128, 128, 128));
    }

    void dragTellsTheWindowAboutThePointer() {
        QTemporaryDir root;
        QuietUi ui;
        Editor ed(ui, root.path());
        ed.formLoad();
        QSignalSpy drag(&ed.navigation(), &NavigationController::dragChanged);
        Picture& canvas = ed.picture(u"Picture2"_s);
        canvas.mouseDown(10);
        canvas.mouseUp();
        canvas.mouseUp();
        QCOMPARE(drag.size(), 2);
        QCOMPARE(drag[0][0].toBool(), true);
        QCOMPARE(drag[1][0].toBool(), false);
    }

    // Wheel notches and paging keys move the canvas top within the drag's limits; a move that
    // is stopped by an end reports that nothing moved, so the window can pass the event on.
    void wheelAndPageKeys_data() {
        QTest::addColumn<int>("startTop");
        QTest::addColumn<QString>("input"); // w<delta> for the wheel, p<pages> for the keys
        QTest::addColumn<int>("endTop");
        QTest::addColumn<bool>("moved");
        QTest::newRow("one notch towards the end") << 0 << u"w-120"_s << -720 << true;
        QTest::newRow("one notch back") << -720 << u"w120"_s << 0 << true;
        QTest::newRow("a touchpad's fine step") << -1000 << u"w-8"_s << -1048 << true;
        QTest::newRow("notch above the top") << 0 << u"w120"_s << 0 << false;
        QTest::newRow("notch stops at the bottom") << -48000 << u"w-120"_s << -48360 << true;
        QTest::newRow("notch below the bottom") << -48360 << u"w-120"_s << -48360 << false;
        QTest::newRow("page down") << 0 << u"p1"_s << -9600 << true;
        QTest::newRow("page up stops at the top") << -5000 << u"p-1"_s << 0 << true;
        QTest::newRow("page down stops at the bottom") << -45000 << u"p1"_s << -48360 << true;
        QTest::newRow("page up at the top") << 0 << u"p-1"_s << 0 << false;
    }

    void wheelAndPageKeys() {
        QFETCH(int, startTop);
        QFETCH(QString, input);
        QFETCH(int, endTop);
        QFETCH(bool, moved);
        QTemporaryDir root;
        QuietUi ui;
        Editor ed(ui, root.path());
        ed.formLoad();
        Picture& canvas = ed.picture(u"Picture2"_s);
        canvas.setTop(startTop);
        const int amount = input.mid(1).toInt();
        NavigationController& nav = ed.navigation();
        QCOMPARE(input[0] == u'w' ? nav.canvasWheel(amount) : nav.canvasPage(amount), moved);
        QCOMPARE(canvas.top(), endTop);
        // The control's own events reach the same handlers.
        canvas.setTop(startTop);
        if (input[0] == u'w')
            canvas.wheelTurn(amount);
        else
            canvas.pageKey(amount);
        QCOMPARE(canvas.top(), endTop);
    }

    void viewerSizes_data() {
        QTest::addColumn<int>("viewerOpen");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("geometry"); // left, top, width, height; empty: nothing asked
        QTest::newRow("S") << 1 << u"Command13(0)"_s << QList<int>{10000, 1200, 5200, 5730};
        QTest::newRow("L") << 1 << u"Command13(1)"_s << QList<int>{855, 4590, 13800, 6900};
        QTest::newRow("S with the Viewer closed") << 0 << u"Command13(0)"_s << QList<int>{};
        QTest::newRow("L with the Viewer closed") << 0 << u"Command13(1)"_s << QList<int>{};
    }

    void viewerSizes() {
        QFETCH(int, viewerOpen);
        QFETCH(QString, button);
        QFETCH(QList<int>, geometry);
        QTemporaryDir root;
        QuietUi ui;
        Editor ed(ui, root.path());
        ed.formLoad();
        ed.viewerOpen = viewerOpen;
        QSignalSpy asked(&ed.navigation(), &NavigationController::viewerGeometryRequested);
        ed.button(button).click();
        if (geometry.isEmpty()) {
            QCOMPARE(asked.size(), 0);
        } else {
            QCOMPARE(asked.size(), 1);
            const auto g = asked[0][0].value<ViewerGeometry>();
            QCOMPARE((QList<int>{g.left, g.top, g.width, g.height}), geometry);
        }
        QCOMPARE(ed.viewerOpen, viewerOpen);
    }

    // Every label of the hover groups: one with an entry writes its text, one without leaves it.
    void everyHoverLabel() {
        QTemporaryDir root;
        QuietUi ui;
        Editor ed(ui, root.path());
        ed.formLoad();
        QSignalSpy written(&ed.help(), &HelpController::helpTextWritten);
        const QString marker = u"unchanged"_s;
        int withEntry = 0;
        for (Control* c : ed.controls()) {
            auto* l = qobject_cast<Label*>(c);
            if (!l) continue;
            ed.helpText = marker;
            l->mouseMove();
            const std::optional<QString> text = helpTextFor(l->name());
            if (text) {
                ++withEntry;
                QCOMPARE(ed.helpText, *text);
            } else {
                QVERIFY2(ed.helpText == marker, qPrintable(l->name()));
            }
        }
        QCOMPARE(withEntry, int(helpLabels().size()));
        QCOMPARE(int(written.size()), withEntry);
    }

    void helpWindows() {
        QTemporaryDir root;
        QuietUi ui;
        Editor ed(ui, root.path());
        ed.formLoad();
        ed.label(u"Label8(0)"_s).mouseMove();
        ed.button(u"Command9"_s).click();
        QCOMPARE(ui.helpShown, 1);
        QCOMPARE(ed.helpText, *helpTextFor(u"Label8(0)"_s));
        // Closed, the window forgets its text; a hover while it is closed is shown at the next opening.
        ed.help().helpWindowClosed();
        QCOMPARE(ed.helpText, QString());
        ed.label(u"Label3"_s).mouseMove();
        QCOMPARE(ed.helpText, *helpTextFor(u"Label3"_s));

        ed.simpleHelpText = u"typed over"_s;
        ed.button(u"Command11"_s).click();
        QCOMPARE(ui.simpleShown, 1);
        QCOMPARE(ed.simpleHelpText, simpleHelpText());
        QVERIFY(ui.messages.isEmpty());
    }

    // The focus moved by keyboard to a control at canvas pixels [top, bottom]: the canvas moves
    // as little as it must, within its ends, and not at all when the control is in view.
    void bringIntoView_data() {
        QTest::addColumn<int>("canvasTop");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("expected");
        QTest::newRow("in view: stays") << 0 << 100 << 122 << 0;
        QTest::newRow("below: its bottom comes up") << 0 << 700 << 722 << -(722 + 8 - 600) * 15;
        QTest::newRow("above: its top comes down") << -15000 << 400 << 422 << -(400 - 8) * 15;
        QTest::newRow("taller than the viewport: its top shows")
            << 0 << 1000 << 1700 << -(1000 - 8) * 15;
        QTest::newRow("near the canvas top: stops at 0") << -3000 << 2 << 20 << 0;
        QTest::newRow("past the end: stops at the bottom")
            << 0 << 3880 << 3900 << NavigationController::kCanvasBottom;
    }

    void bringIntoView() {
        QFETCH(int, canvasTop);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, expected);
        QTemporaryDir root;
        QuietUi ui;
        Editor ed(ui, root.path());
        ed.formLoad();
        ed.picture(u"Picture2"_s).setTop(canvasTop);
        ed.navigation().bringIntoView(top, bottom, 600);
        QCOMPARE(ed.picture(u"Picture2"_s).top(), expected);
    }

    // Tab goes through a section before the next and, where a column of labels stands beside a
    // box, through the labels before the box.
    // Boxes whose label repeats a caption of another section ("Ｙ座標") carry their section in
    // their name, and no two of them are named alike across sections.
    void repeatedCaptionsCarryTheirSection() {
        const QHash<QString, QString> names = accessibleNames(mainWindowLayout());
        QHash<QString, QStringList> byCaption;
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            for (const QString& caption : {u"Ｙ座標"_s, u"Ｘ座標"_s, u"Ｘﾏｽｸ値"_s, u"Ｙﾏｽｸ値"_s})
                if (it.value() == caption || it.value().endsWith(u' ' + caption)) byCaption[caption] << it.value();
        QCOMPARE(byCaption.value(u"Ｙ座標"_s).size(), 8);
        QCOMPARE(byCaption.value(u"Ｘ座標"_s).size(), 5);
        QVERIFY(byCaption.value(u"Ｙ座標"_s).contains(u"駅 Ｙ座標"_s));
        for (const QStringList& list : byCaption) {
            QVERIFY(list.size() > 1);
            for (const QString& name : list)
                QVERIFY2(name.contains(u' ') && !name.startsWith(u' '), qPrintable(name));
        }
    }

    // What a reader hears at a Tab stop tells it from every other stop of its kind: a box under a
    // column heading carries its row, a button with a repeated caption what it stands beside (or
    // its section). A label that takes Enter may share its box's name: it is that box's caption.
    void everyTabStopHasItsOwnName_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("crew X box") << u"Text10(0)"_s << u"運転用機関車1 Ｘ座標"_s;
        QTest::newRow("crew Y mask box") << u"Text3(3)"_s << u"乗 務 車(一般) Ｙﾏｽｸ値"_s;
        QTest::newRow("light Y box") << u"Text1(12)"_s << u"ラ イ ト Ｙ座標"_s;
        QTest::newRow("station Y box") << u"Text7"_s << u"駅 Ｙ座標"_s;
        QTest::newRow("preview beside a sound") << u"Command4(1)"_s << u"ｱｲﾄﾞﾘﾝｸﾞ音 視聴"_s;
        QTest::newRow("preview after two") << u"Command4(0)"_s << u"ドア閉音 視聴"_s;
        QTest::newRow("preview in a box") << u"Command5(0)"_s << u"走行音 視聴"_s;
        QTest::newRow("batch add") << u"Command8(2)"_s << u"駅ﾌｫﾙﾀﾞ内画像ﾘｽﾄ >"_s;
        QTest::newRow("section clear") << u"AllClear(1)"_s << u"線路 All Clear"_s;
        QTest::newRow("clear under the section before") << u"AllClear(3)"_s << u"近景 All Clear"_s;
        QTest::newRow("unique caption stays") << u"Combo6(0)"_s << u"モーター種類"_s;
        QTest::newRow("tall list beside captions") << u"List1(1)"_s << u"対向車 停通"_s;
    }
    void everyTabStopHasItsOwnName() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        const QVector<ControlSpec>& layout = mainWindowLayout();
        const QHash<QString, QString> names = accessibleNames(layout);
        QCOMPARE(names.value(control), name);
        // Over the whole window: a stop's name is its own among the stops of its kind.
        QHash<QString, const ControlSpec*> specs;
        for (const ControlSpec& s : layout) specs.insert(s.name, &s);
        QHash<QString, QStringList> byName;
        for (const QString& stop : focusOrder(layout)) {
            const ControlSpec& s = *specs.value(stop);
            const bool pressed = s.kind == ControlKind::Button || s.kind == ControlKind::Label;
            const QString heard = names.value(stop, s.caption);
            QVERIFY2(!heard.trimmed().isEmpty(), qPrintable(stop));
            byName[(pressed ? u"button "_s : u"box "_s) + heard] << stop;
        }
        QStringList shared;
        for (auto it = byName.cbegin(); it != byName.cend(); ++it)
            if (it.value().size() > 1) shared << it.key() + u": "_s + it.value().join(u',');
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u"; "_s)));
    }

    void focusOrderIsReadingOrder() {
        const QStringList order = focusOrder(mainWindowLayout());
        QCOMPARE(order.mid(0, 9), (QStringList{u"Command1"_s, u"Command2"_s, u"Command6"_s, u"Command13(0)"_s,
                                               u"Command13(1)"_s, u"Command9"_s, u"Command11"_s,
                                               u"Command7(0)"_s, u"Command7(1)"_s}));
        auto at = [&](const QString& name) { return order.indexOf(name); };
        // Sections in order; the last of one comes before the first of the next.
        QVERIFY(at(u"Text1(15)"_s) < at(u"Label5(0)"_s));
        QVERIFY(at(u"MSFlexGrid1(0)"_s) < at(u"List1(2)"_s));
        QVERIFY(at(u"MSFlexGrid2"_s) < at(u"List1(5)"_s));
        QVERIFY(at(u"MSFlexGrid6"_s) < at(u"Label2(1)"_s));
        // Route data: the box labels, the box's contents, then the grid and its paging buttons.
        QVERIFY(at(u"Label2(9)"_s) < at(u"Label2(10)"_s));
        QVERIFY(at(u"Label2(18)"_s) < at(u"List1(10)"_s));
        QVERIFY(at(u"List1(10)"_s) < at(u"Text8"_s));
        QVERIFY(at(u"Text8"_s) < at(u"Text9"_s));
        QVERIFY(at(u"Text9"_s) < at(u"List1(8)"_s));
        QVERIFY(at(u"List1(14)"_s) < at(u"MSFlexGrid5"_s));
        QCOMPARE(order.last(), u"Command10(1)"_s);
        // Every control that takes the focus is visited once; labels that only name things are not.
        QCOMPARE(QSet<QString>(order.begin(), order.end()).size(), order.size());
        QVERIFY(!order.contains(u"Label1(0)"_s));
        QVERIFY(order.contains(u"Label1(48)"_s) && order.contains(u"Label6(3)"_s));
    }
};

QTEST_GUILESS_MAIN(TestNavigation)
#include "test_navigation.moc"
