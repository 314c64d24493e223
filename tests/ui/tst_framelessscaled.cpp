/*
 * Shows a CaptionedWindow with Qt's scale factor at 1.5 and expects its hitTest, given global
 * logical points, to find border zones in physical pixels and the caption by its 30 logical rows.
 * Each row makes a fresh window and first checks the ratio and geometry, so a failure shows
 * whether scaling or placement differs.
 */
#include "CaptionedWindow.h"

#include <QWindow>
#include <QtTest>

using Area = FramelessHitTest::Area;
Q_DECLARE_METATYPE(FramelessHitTest::Area)

// The window on a screen with a device-pixel ratio of 1.5: borders are physical pixels,
// the caption is found in logical ones.
class tst_FramelessScaled : public QObject
{
    Q_OBJECT

private slots:
    void hitTest_data();
    void hitTest();
};

void tst_FramelessScaled::hitTest_data()
{
    QTest::addColumn<QPoint>("global");
    QTest::addColumn<Area>("expected");

    // Logical (100, 100, 400, 300) is physical (150, 150, 600, 450).
    QTest::newRow("right zone starts at physical 745") << QPoint(497, 250) << Area::Right;
    // 497 × 1.5 is 745.5, inside the zone 745 to 749, while 496 × 1.5 is 744.
    QTest::newRow("physical 744 is inside") << QPoint(496, 250) << Area::Client;
    QTest::newRow("left zone ends at physical 154") << QPoint(102, 250) << Area::Left;
    QTest::newRow("physical 156 is inside") << QPoint(104, 250) << Area::Client;
    // The caption's 30 rows start at logical y 100, so 129 is its last row.
    QTest::newRow("last caption row") << QPoint(300, 129) << Area::Caption;
    QTest::newRow("first content row") << QPoint(300, 130) << Area::Client;
}

void tst_FramelessScaled::hitTest()
{
    QFETCH(QPoint, global);
    QFETCH(Area, expected);

    CaptionedWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowHandle()->devicePixelRatio(), 1.5);
    // Retries until the window takes the geometry CaptionedWindow sets.
    QTRY_COMPARE(window.geometry(), QRect(100, 100, 400, 300));
    QCOMPARE(window.hitTest(global), expected);
}

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, since the scale factor is read when the application
    // starts.
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    tst_FramelessScaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_framelessscaled.moc"
