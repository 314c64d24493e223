/*
 * Tests the free functions of CurveDrag that decide how a press and drag on the curve plot behave.
 * They cover whether a pixel lies in a text box, which point or handle a press takes and which
 * move follows, the Q code a dragged handle gives, the area between a point and its handle, and
 * the limits on a point's frequency and gain. The functions need no widgets, so QTEST_APPLESS_MAIN
 * runs them without an application object.
 */
#include "CurveDrag.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace CurveDrag;

// Registers Move so it can be a QTest column.
Q_DECLARE_METATYPE(CurveDrag::Move)

namespace {
// Non-finite inputs for the hit test and the value limits.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

class TestCurveDrag : public QObject
{
    Q_OBJECT

private slots:
    void boxHoldsPixel_data();
    void boxHoldsPixel();
    void pressAndMove_data();
    void pressAndMove();
    void handleQ_data();
    void handleQ();
    void handleRoom_data();
    void handleRoom();
    void pointValuesBounded_data();
    void pointValuesBounded();
};

// A box of odd sizes: the half sizes are truncated, so the edges are 5 and 4 pixels away.
void TestCurveDrag::boxHoldsPixel_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("held");
    QTest::newRow("centre") << 100.0 << 50.0 << true;
    QTest::newRow("left edge") << 95.0 << 50.0 << true;
    QTest::newRow("right edge") << 105.0 << 50.0 << true;
    QTest::newRow("beyond right edge") << 106.0 << 50.0 << false;
    QTest::newRow("beyond left edge") << 94.0 << 50.0 << false;
    QTest::newRow("top edge") << 100.0 << 46.0 << true;
    QTest::newRow("bottom edge") << 100.0 << 54.0 << true;
    QTest::newRow("above") << 100.0 << 45.0 << false;
    QTest::newRow("below") << 100.0 << 55.0 << false;
    QTest::newRow("corner") << 105.0 << 54.0 << true;
    QTest::newRow("not a number") << kNaN << 50.0 << false;
}

void TestCurveDrag::boxHoldsPixel()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, held);
    // Edges count as inside, as the edge and corner rows show; a NaN coordinate is held by no box.
    const TextBox box{100.0, 50.0, 11, 9};
    QCOMPARE(Contains(box, x, y), held);
}

// point and handle are what the press hit (-1 none); the state before it is -1 / -1 or a
// point and a handle already taken.
void TestCurveDrag::pressAndMove_data()
{
    // The rows show a hit handle beating a point (the point is cleared), the right handle beating
    // the left, and a press on nothing keeping the earlier state.
    QTest::addColumn<int>("dragPoint");
    QTest::addColumn<int>("dragHandle");
    QTest::addColumn<bool>("inLeft");
    QTest::addColumn<bool>("inRight");
    QTest::addColumn<int>("point");
    QTest::addColumn<int>("wantPoint");
    QTest::addColumn<int>("wantHandle");
    QTest::addColumn<CurveDrag::Move>("move");
    QTest::newRow("empty plot") << -1 << -1 << false << false << -1 << -1 << -1 << Move::Pick;
    QTest::newRow("point") << -1 << -1 << false << false << 3 << 3 << -1 << Move::DragPoint;
    QTest::newRow("left handle") << -1 << -1 << true << false << -1 << -1 << 1 << Move::DragHandle;
    QTest::newRow("right handle") << -1 << -1 << false << true << -1 << -1 << 2 << Move::DragHandle;
    QTest::newRow("both handles: right wins")
        << -1 << -1 << true << true << -1 << -1 << 2 << Move::DragHandle;
    QTest::newRow("handle over a point: the handle is dragged")
        << -1 << -1 << true << false << 0 << -1 << 1 << Move::DragHandle;
    QTest::newRow("right handle over a point")
        << -1 << -1 << false << true << 7 << -1 << 2 << Move::DragHandle;
    QTest::newRow("empty press keeps what was taken")
        << 5 << 2 << false << false << -1 << 5 << 2 << Move::DragPoint;
    QTest::newRow("handle kept, another point taken")
        << -1 << 1 << false << false << 6 << 6 << 1 << Move::DragPoint;
}

void TestCurveDrag::pressAndMove()
{
    QFETCH(int, dragPoint);
    QFETCH(int, dragHandle);
    QFETCH(bool, inLeft);
    QFETCH(bool, inRight);
    QFETCH(int, point);
    QFETCH(int, wantPoint);
    QFETCH(int, wantHandle);
    QFETCH(CurveDrag::Move, move);
    // Press rewrites dragPoint and dragHandle in place; QFETCH gives local copies, so the row data
    // is untouched. The rows map HandleAt's flags to 1 for left, 2 for right, or -1 for neither.
    Press(point, HandleAt(inLeft, inRight), dragPoint, dragHandle);
    QCOMPARE(dragPoint, wantPoint);
    QCOMPARE(dragHandle, wantHandle);
    // A taken point decides the move: with point 6 and handle 1 it is DragPoint. A handle alone
    // gives DragHandle, and neither gives Pick.
    QCOMPARE(MoveFor(dragPoint, dragHandle), move);
}

// The point at pixel 300 with a text 10 pixels wide.
void TestCurveDrag::handleQ_data()
{
    // The rows fit code = 2 × (pixels from the point beyond the text width), held within 4 to 295.
    // 360 is 60 − 10 = 50 beyond, giving 100; 360.25 gives 100.5, and 457.5 gives 147.5 × 2 = 295.
    // The left handle measures leftwards, so moving it past the point falls to the lowest code.
    QTest::addColumn<int>("handle");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("code");
    QTest::newRow("right, 50 px beyond the text") << 2 << 360.0 << 100.0;
    QTest::newRow("left, 50 px beyond the text") << 1 << 240.0 << 100.0;
    QTest::newRow("half pixel stays fractional") << 2 << 360.25 << 100.5;
    QTest::newRow("right onto the point") << 2 << 300.0 << 4.0;
    QTest::newRow("left past the point") << 1 << 400.0 << 4.0;
    QTest::newRow("right far out") << 2 << 900.0 << 295.0;
    QTest::newRow("left far out") << 1 << -500.0 << 295.0;
    QTest::newRow("smallest code") << 2 << 312.0 << 4.0;
    QTest::newRow("largest code") << 2 << 457.5 << 295.0;
}

void TestCurveDrag::handleQ()
{
    QFETCH(int, handle);
    QFETCH(double, x);
    QFETCH(double, code);
    QCOMPARE(HandleQ(Handle(handle), 300.0, x, 10.0), code);
}

// The point's number at pixel (100, 50), 20 x 18; the handles, 11 x 9, 30 pixels to each side.
void TestCurveDrag::handleRoom_data()
{
    QTest::addColumn<double>("handleX");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("inside");
    QTest::newRow("right: the point's centre") << 130.0 << 100.0 << 50.0 << true;
    QTest::newRow("right: on the way") << 130.0 << 115.0 << 50.0 << true;
    QTest::newRow("right: the handle's far edge") << 130.0 << 135.0 << 50.0 << true;
    QTest::newRow("right: beyond the handle") << 130.0 << 136.0 << 50.0 << false;
    QTest::newRow("right: behind the point") << 130.0 << 99.0 << 50.0 << false;
    QTest::newRow("right: the handle's lower edge") << 130.0 << 115.0 << 54.0 << true;
    QTest::newRow("right: below the handle") << 130.0 << 115.0 << 55.0 << false;
    QTest::newRow("left: the handle's far edge") << 70.0 << 65.0 << 50.0 << true;
    QTest::newRow("left: beyond the handle") << 70.0 << 64.0 << 50.0 << false;
    QTest::newRow("left: the point's centre") << 70.0 << 100.0 << 50.0 << true;
    QTest::newRow("left: behind the point") << 70.0 << 101.0 << 50.0 << false;
}

void TestCurveDrag::handleRoom()
{
    QFETCH(double, handleX);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, inside);
    // The room runs from the point's centre to the handle's outer edge, 135 on the right (130 + 5)
    // or 65 on the left, and has the handle's height, 46 to 54; the point's own size does not
    // widen it.
    const TextBox room = HandleRoom({100.0, 50.0, 20, 18}, {handleX, 50.0, 11, 9});
    QCOMPARE(Contains(room, x, y), inside);
}

void TestCurveDrag::pointValuesBounded_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("db");
    QTest::addColumn<double>("wantHz");
    QTest::addColumn<double>("wantDb");
    // Frequency is held within 20 to 20000 Hz and gain within -20 to 20 dB. A non-finite value,
    // infinity included, is not clamped to an end but replaced by 20 Hz or 0 dB.
    QTest::newRow("inside") << 1234.5 << -3.45 << 1234.5 << -3.45;
    QTest::newRow("ends") << 20.0 << 20.0 << 20.0 << 20.0;
    QTest::newRow("below") << 19.0 << -20.5 << 20.0 << -20.0;
    QTest::newRow("above") << 22000.0 << 21.0 << 20000.0 << 20.0;
    QTest::newRow("infinite") << kInf << -kInf << 20.0 << 0.0;
    QTest::newRow("not a number") << kNaN << kNaN << 20.0 << 0.0;
}

void TestCurveDrag::pointValuesBounded()
{
    QFETCH(double, hz);
    QFETCH(double, db);
    QFETCH(double, wantHz);
    QFETCH(double, wantDb);
    QCOMPARE(PointFrequency(hz), wantHz);
    QCOMPARE(PointGain(db), wantDb);
}

// No QApplication is made, since nothing here uses widgets or events.
QTEST_APPLESS_MAIN(TestCurveDrag)
#include "tst_curvedrag.moc"
