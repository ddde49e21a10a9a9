// The zoom level of the window's content: its steps, its limits, the lengths it gives and the
// value kept between runs.
#include "zoom/zoom_level.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class TestZoom : public QObject {
    Q_OBJECT

  private slots:
    // Steps run from 100 to 200 in 25s. `changed` fires only when the percent moves: four steps
    // up, one down and the reset make 6. The zoom-ins at 200 and the zoom-out at 100 add nothing.
    void stepsUpAndDownStopAtTheLimits() {
        ZoomLevel z;
        QSignalSpy changed(&z, &ZoomLevel::changed);
        QList<int> up;
        for (int i = 0; i < 6; ++i) {
            z.zoomIn();
            up << z.percent();
        }
        QCOMPARE(up, (QList<int>{125, 150, 175, 200, 200, 200}));
        QVERIFY(!z.canZoomIn());
        QCOMPARE(changed.size(), 4);
        z.zoomOut();
        QCOMPARE(z.percent(), 175);
        z.reset();
        QCOMPARE(z.percent(), 100);
        QVERIFY(!z.canZoomOut());
        z.zoomOut();
        QCOMPARE(z.percent(), 100);
        QCOMPARE(changed.size(), 6);
    }

    // Ctrl with the wheel: whole notches step, smaller turns add up, a turn back starts afresh.
    void wheelStepsByNotches_data() {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("percent");
        QTest::newRow("one notch away") << QList<int>{120} << 125;
        // Two notches up and one down leave a net single step, 125.
        QTest::newRow("one notch towards") << QList<int>{120, 120, -120} << 125;
        QTest::newRow("two notches at once") << QList<int>{240} << 150;
        QTest::newRow("half notches add up") << QList<int>{60, 60} << 125;
        // 60 + 59 = 119 is short of a 120 notch, so nothing steps.
        QTest::newRow("less than a notch") << QList<int>{60, 59} << 100;
        // The -30 drops the gathered 60. The last 60 is then only half a notch, so it stays at
        // 100.
        QTest::newRow("a turn back starts afresh") << QList<int>{60, -30, 60} << 100;
        // Nine notches would pass 200, and the level stops at the limit.
        QTest::newRow("stops at 200 %") << QList<int>{120 * 9} << 200;
        QTest::newRow("stops at 100 %") << QList<int>{-120 * 3} << 100;
        QTest::newRow("no turn") << QList<int>{0, 0} << 100;
    }

    void wheelStepsByNotches() {
        QFETCH(QList<int>, deltas);
        QFETCH(int, percent);
        ZoomLevel z;
        for (int d : deltas)
            z.wheel(d);
        QCOMPARE(z.percent(), percent);
    }

    void lengthsScaleAndComeBack_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("scaled");
        QTest::newRow("100 %") << 100 << 333 << 333;
        QTest::newRow("150 %") << 150 << 100 << 150;
        // 3 x 1.5 = 4.5 rounds to 5, and 953 x 1.25 = 1191.25 in the next row rounds to 1191.
        QTest::newRow("150 % rounds half up") << 150 << 3 << 5;
        QTest::newRow("125 %") << 125 << 953 << 1191;
        QTest::newRow("200 %") << 200 << 1000 << 2000;
    }

    void lengthsScaleAndComeBack() {
        QFETCH(int, percent);
        QFETCH(int, px);
        QFETCH(int, scaled);
        ZoomLevel z;
        z.setPercent(percent);
        QCOMPARE(z.scaled(px), scaled);
        // Unscaling divides by the factor and gives a double, so scaling and back returns px
        // exactly in every row.
        QCOMPARE(z.unscaled(px * z.factor()), double(px));
    }

    void storedValueIsTakenToAStep_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("percent");
        QTest::newRow("nothing stored") << QVariant() << 100;
        QTest::newRow("a step") << QVariant(175) << 175;
        // 160 lies between the 150 and 175 steps and loads as 150.
        QTest::newRow("between steps") << QVariant(160) << 150;
        QTest::newRow("too large") << QVariant(900) << 200;
        QTest::newRow("too small") << QVariant(-5) << 100;
        // A value that isn't a number falls back to 100, the same as nothing stored.
        QTest::newRow("not a number") << QVariant(u"groß"_s) << 100;
    }

    void storedValueIsTakenToAStep() {
        QFETCH(QVariant, stored);
        QFETCH(int, percent);
        QTemporaryDir dir;
        QSettings settings(dir.filePath(u"zoom.ini"_s), QSettings::IniFormat);
        // With no value given, the key is left unset, so the load finds nothing.
        if (stored.isValid()) settings.setValue(u"view/zoom"_s, stored);
        ZoomLevel z;
        z.load(settings);
        QCOMPARE(z.percent(), percent);
        // Stepping before saving means the saved value differs from the loaded one, except at 200,
        // which can't go higher.
        z.zoomIn();
        z.save(settings);
        ZoomLevel again;
        again.load(settings);
        QCOMPARE(again.percent(), z.percent());
    }
};

QTEST_GUILESS_MAIN(TestZoom)
#include "test_zoom.moc"
