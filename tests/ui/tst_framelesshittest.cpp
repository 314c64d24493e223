/*
 * Table tests for FramelessHitTest's functions, run without an application object. The hitTest
 * rows fix a 400 x 300 window at (100, 100) with 5-pixel borders and vary the point and the
 * resize, maximised and caption flags. They pin the zone width, corners winning over edges, edges
 * winning over the caption, and what a fixed size or maximising removes. The toLogical rows pair a
 * physical point and a ratio with the logical point expected.
 */
#include "FramelessHitTest.h"

#include <QtTest>

using Area = FramelessHitTest::Area;
// Lets Area values be stored in a QTest column and read back with QFETCH.
Q_DECLARE_METATYPE(FramelessHitTest::Area)

class tst_FramelessHitTest : public QObject
{
    Q_OBJECT

private slots:
    void hitTest_data();
    void hitTest();
    void toLogical_data();
    void toLogical();
};

// Window at (100, 100), 400 x 300 physical pixels, 5-pixel borders.
void tst_FramelessHitTest::hitTest_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("resizeH");
    QTest::addColumn<bool>("resizeV");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("onCaption");
    QTest::addColumn<Area>("expected");

    const QRect r(100, 100, 400, 300);
    // Adds one case on the shared rect r. The narrow-window row needs its own rect, so it is added
    // directly.
    auto row = [&](const char* name, QPoint p, bool h, bool v, bool max, bool cap, Area a) {
        QTest::newRow(name) << r << p << h << v << max << cap << a;
    };
    row("3 inside bottom-right", {497, 397}, true, true, false, false, Area::BottomRight);
    row("3 inside left at mid-height", {103, 250}, true, true, false, false, Area::Left);
    row("last pixel of left zone", {104, 250}, true, true, false, false, Area::Left);
    row("first pixel past left zone", {105, 250}, true, true, false, false, Area::Client);
    row("outermost right pixel", {499, 250}, true, true, false, false, Area::Right);
    // The left zone is x 100 to 104. The last pixel is 499 (100 + 400 - 1), so the right zone is
    // 495 to 499 and 494 is client.
    row("first pixel past right zone", {494, 250}, true, true, false, false, Area::Client);
    row("top edge", {300, 100}, true, true, false, false, Area::Top);
    row("bottom edge", {300, 399}, true, true, false, false, Area::Bottom);
    row("top-left corner", {100, 100}, true, true, false, false, Area::TopLeft);
    row("top-right corner", {499, 104}, true, true, false, false, Area::TopRight);
    row("bottom-left corner", {104, 399}, true, true, false, false, Area::BottomLeft);
    row("corner wins over caption", {100, 100}, true, true, false, true, Area::TopLeft);
    // With onCaption true, the border zones still win, and Caption is expected only past them, as
    // at y 115.
    row("top edge wins over caption", {300, 102}, true, true, false, true, Area::Top);
    row("caption", {300, 115}, true, true, false, true, Area::Caption);
    row("client", {300, 250}, true, true, false, false, Area::Client);
    row("outside the window", {50, 50}, true, true, false, true, Area::Client);
    // Without horizontal resizing, the left and right zones give way: the bottom-left corner falls
    // back to Bottom and caption rows stay Caption.
    row("fixed width: left edge", {102, 250}, false, true, false, false, Area::Client);
    row("fixed width: bottom-left corner is bottom", {102, 398}, false, true, false, false,
        Area::Bottom);
    row("fixed width: left edge of caption", {102, 115}, false, true, false, true, Area::Caption);
    row("fixed height: top edge", {300, 101}, true, false, false, false, Area::Client);
    row("fixed height: top-left corner is left", {101, 101}, true, false, false, false, Area::Left);
    row("fixed size: corner", {499, 399}, false, false, false, false, Area::Client);
    // Maximised, the borders give no resize area, and a caption point in the top rows gives
    // Caption.
    row("maximised: edge", {103, 250}, true, true, true, false, Area::Client);
    row("maximised: caption at the top edge", {300, 101}, true, true, true, true, Area::Caption);
    // With width 6, x 0 to 4 is the left zone and 1 to 5 the right one. x 2 lies in both, and the
    // row expects Right.
    QTest::newRow("narrow window: right zone wins")
        << QRect(0, 0, 6, 100) << QPoint(2, 50) << true << true << false << false << Area::Right;
}

void tst_FramelessHitTest::hitTest()
{
    QFETCH(QRect, rect);
    QFETCH(QPoint, point);
    QFETCH(bool, resizeH);
    QFETCH(bool, resizeV);
    QFETCH(bool, maximized);
    QFETCH(bool, onCaption);
    QFETCH(Area, expected);

    FramelessHitTest::Input in;
    in.windowRect = rect;
    in.point = point;
    in.borderWidth = 5;
    in.resizeHorizontally = resizeH;
    in.resizeVertically = resizeV;
    in.maximized = maximized;
    in.onCaption = onCaption;
    QCOMPARE(FramelessHitTest::hitTest(in), expected);
}

void tst_FramelessHitTest::toLogical_data()
{
    QTest::addColumn<QPoint>("physical");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("logical");

    QTest::newRow("ratio 1") << QPoint(17, 23) << 1.0 << QPoint(17, 23);
    QTest::newRow("ratio 1.5 exact") << QPoint(15, 45) << 1.5 << QPoint(10, 30);
    // 16 / 1.5 is 10.67 and 44 / 1.5 is 29.33, and both rows expect the lower whole number. So
    // does ratio 2: 5 / 2 = 2.5 gives 2, and 799 / 2 = 399.5 gives 399.
    QTest::newRow("ratio 1.5 cut") << QPoint(16, 44) << 1.5 << QPoint(10, 29);
    QTest::newRow("ratio 2") << QPoint(5, 799) << 2.0 << QPoint(2, 399);
}

void tst_FramelessHitTest::toLogical()
{
    QFETCH(QPoint, physical);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, logical);
    QCOMPARE(FramelessHitTest::toLogical(physical, ratio), logical);
}

// Creates no application object, which these functions do not need.
QTEST_APPLESS_MAIN(tst_FramelessHitTest)
#include "tst_framelesshittest.moc"
