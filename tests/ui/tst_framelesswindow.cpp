/*
 * Qt Test suite for the frameless CaptionedWindow, where every test starts from a fresh 400x300
 * window at (100,100) that init creates and exposes and cleanup deletes. Hit tests turn a named
 * spot from pointFor into global coordinates and compare the area the window reports. The
 * interaction tests send synthetic presses, moves and double clicks to the native window handle,
 * so the window's own caption-drag, border-resize and cursor handling runs. The maximise and
 * full-screen tests set systemFrame before changing state and check that contents and frame
 * margins follow it and are cleared again on return to normal.
 */
#include "CaptionedWindow.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using Area = FramelessHitTest::Area;
// Lets the data tables and QFETCH carry Area values.
Q_DECLARE_METATYPE(FramelessHitTest::Area)
Q_DECLARE_METATYPE(QMargins)

class tst_FramelessWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hitTest_data();
    void hitTest();
    void pressOnCaption_data();
    void pressOnCaption();
    void captionMovesOnlyBeyondDragDistance();
    void resizeFromBorder_data();
    void resizeFromBorder();
    void hoverShowsResizeCursor();
    void doubleClickOnCaptionMaximisesAndRestores();
    void maximiseTakesFrameAndRestoreClearsIt_data();
    void maximiseTakesFrameAndRestoreClearsIt();
    void fullScreenClearsMargins();
    void destroyedCaptionIsForgotten();

private:
    QPoint pointFor(const QString& target) const;
    void drag(const QPoint& start, const QPoint& delta);
    // Events go to the widget's native QWindow, so they take the route real pointer input takes.
    QWindow* handle() const { return m_window->windowHandle(); }

    CaptionedWindow* m_window = nullptr;
};

void tst_FramelessWindow::init()
{
    m_window = new CaptionedWindow;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Geometry may settle after showing, hence the retrying compare; every expected position and
    // rectangle in the tests is relative to this one.
    QTRY_COMPARE(m_window->geometry(), QRect(100, 100, 400, 300));
}

void tst_FramelessWindow::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

// Window coordinates of a named spot.
QPoint tst_FramelessWindow::pointFor(const QString& target) const
{
    const int w = m_window->width();
    const int h = m_window->height();
    if (target == "caption")
        return m_window->emptyCaption();
    if (target == "label")
        return m_window->centreOf(m_window->label);
    if (target == "button")
        return m_window->centreOf(m_window->button);
    if (target == "content")
        return m_window->centreOf(m_window->content);
    // Border spots lie a pixel or a few inside the edge; for 400x300, left is (3,150), right
    // (398,150), top (200,1) and bottom-right (397,297).
    if (target == "left")
        return {3, h / 2};
    if (target == "right")
        return {w - 2, h / 2};
    if (target == "top")
        return {w / 2, 1};
    if (target == "bottomRight")
        return {w - 3, h - 3};
    if (target == "topLeft")
        return {0, 0};
    // An unknown name yields (0,0), the same spot as "topLeft".
    return {};
}

// Press at start, move the pointer by delta and release it where it is then, in the
// coordinates of the window, which may have moved under the pointer meanwhile.
void tst_FramelessWindow::drag(const QPoint& start, const QPoint& delta)
{
    // The end is fixed in global coordinates before the press, because a caption drag or a left or
    // top resize moves the window; mapping it back through the moved window lands the release
    // where the pointer really is.
    const QPoint end = handle()->mapToGlobal(start) + delta;
    QTest::mousePress(handle(), Qt::LeftButton, {}, start);
    QTest::mouseMove(handle(), start + delta);
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, handle()->mapFromGlobal(end));
}

void tst_FramelessWindow::hitTest_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("fixedWidth");
    QTest::addColumn<Area>("expected");

    QTest::newRow("empty caption") << "caption" << false << Area::Caption;
    QTest::newRow("caption child") << "label" << false << Area::Caption;
    QTest::newRow("button on the caption") << "button" << false << Area::Client;
    QTest::newRow("content") << "content" << false << Area::Client;
    QTest::newRow("left edge") << "left" << false << Area::Left;
    QTest::newRow("top edge over the caption") << "top" << false << Area::Top;
    QTest::newRow("bottom-right corner") << "bottomRight" << false << Area::BottomRight;
    // With a fixed width no horizontal resize is offered, so the left edge reads as client and the
    // top-left corner falls back to top.
    QTest::newRow("fixed width: left edge") << "left" << true << Area::Client;
    QTest::newRow("fixed width: top-left corner") << "topLeft" << true << Area::Top;
}

void tst_FramelessWindow::hitTest()
{
    QFETCH(QString, target);
    QFETCH(bool, fixedWidth);
    QFETCH(Area, expected);

    if (fixedWidth)
        m_window->setFixedWidth(m_window->width());
    // hitTest takes global coordinates, not window ones.
    QCOMPARE(m_window->hitTest(m_window->mapToGlobal(pointFor(target))), expected);
}

void tst_FramelessWindow::pressOnCaption_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("drags");

    QTest::newRow("empty caption drags") << "caption" << true;
    QTest::newRow("caption child drags") << "label" << true;
    QTest::newRow("button gets the press") << "button" << false;
    QTest::newRow("content does not drag") << "content" << false;
}

void tst_FramelessWindow::pressOnCaption()
{
    QFETCH(QString, target);
    QFETCH(bool, drags);

    QSignalSpy pressed(m_window->button, &QPushButton::pressed);
    drag(pointFor(target), QPoint(30, 20));

    // A drag of (30,20) from (100,100) lands at (130,120); a target that does not drag leaves the
    // position alone.
    const QPoint expected = drags ? QPoint(130, 120) : QPoint(100, 100);
    QTRY_COMPARE(m_window->pos(), expected);
    // An unchanged size shows the press moved the window rather than resizing it.
    QCOMPARE(m_window->size(), QSize(400, 300));
    QCOMPARE(pressed.count(), target == "button" ? 1 : 0);
}

// A double click must reach the window: the move waits until the pointer travels.
void tst_FramelessWindow::captionMovesOnlyBeyondDragDistance()
{
    const QPoint start = pointFor("caption");
    // Half the platform's start-drag distance, so this move stays under the threshold and the
    // window must not move yet.
    const QPoint small(QApplication::startDragDistance() / 2, 0);
    QTest::mousePress(handle(), Qt::LeftButton, {}, start);
    QTest::mouseMove(handle(), start + small);
    QCOMPARE(m_window->pos(), QPoint(100, 100));
    QTest::mouseMove(handle(), start + QPoint(30, 20));
    QTRY_COMPARE(m_window->pos(), QPoint(130, 120));
    // The window moved with the pointer, which is over the same caption spot again.
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, start);
}

void tst_FramelessWindow::resizeFromBorder_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");

    // Only the x part of the delta counts for the right edge: width 400+30, height unchanged.
    QTest::newRow("right edge") << "right" << QPoint(30, 40) << QRect(100, 100, 430, 300);
    // The right edge stays at 500 while the left moves by -20, giving x 80 and width 420.
    QTest::newRow("left edge") << "left" << QPoint(-20, 0) << QRect(80, 100, 420, 300);
    QTest::newRow("top edge") << "top" << QPoint(5, -10) << QRect(100, 90, 400, 310);
    QTest::newRow("bottom-right corner")
        << "bottomRight" << QPoint(25, 15) << QRect(100, 100, 425, 315);
    // Pulling the left edge 1000 to the right stops at width 200; with the right edge held at 500
    // the left lands at 300.
    QTest::newRow("left edge stops at the minimum width")
        << "left" << QPoint(1000, 0) << QRect(300, 100, 200, 300);
}

void tst_FramelessWindow::resizeFromBorder()
{
    QFETCH(QString, target);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);

    drag(pointFor(target), delta);
    QTRY_COMPARE(m_window->geometry(), expected);
}

void tst_FramelessWindow::hoverShowsResizeCursor()
{
    QTest::mouseMove(handle(), pointFor("right"));
    QCOMPARE(handle()->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(handle(), pointFor("bottomRight"));
    QCOMPARE(handle()->cursor().shape(), Qt::SizeFDiagCursor);
    // A cursor set on a child widget wins over the default one in the client area.
    m_window->content->setCursor(Qt::CrossCursor);
    QTest::mouseMove(handle(), pointFor("content"));
    QCOMPARE(handle()->cursor().shape(), Qt::CrossCursor);
}

void tst_FramelessWindow::doubleClickOnCaptionMaximisesAndRestores()
{
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, pointFor("caption"));
    QTRY_VERIFY(m_window->isMaximized());
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, pointFor("caption"));
    QTRY_VERIFY(!m_window->isMaximized());
    // Restoring returns exactly to the geometry held before maximising.
    QTRY_COMPARE(m_window->geometry(), QRect(100, 100, 400, 300));

    // The button counts as client, so a double click on it must not maximise.
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, pointFor("button"));
    QVERIFY(!m_window->isMaximized());
}

void tst_FramelessWindow::maximiseTakesFrameAndRestoreClearsIt_data()
{
    QTest::addColumn<QMargins>("systemFrame");
    QTest::addColumn<QMargins>("expected");

    // An 8-pixel system frame on each side must show up as both contents and frame margins while
    // maximised.
    QTest::newRow("frame beyond the screen") << QMargins(8, 8, 8, 8) << QMargins(8, 8, 8, 8);
    // A maximised frameless window here fills the available screen exactly.
    QTest::newRow("window within the screen") << QMargins() << QMargins();
}

void tst_FramelessWindow::maximiseTakesFrameAndRestoreClearsIt()
{
    QFETCH(QMargins, systemFrame);
    QFETCH(QMargins, expected);

    m_window->systemFrame = systemFrame;
    m_window->showMaximized();
    QTRY_VERIFY(m_window->isMaximized());
    // Both rows fill the available geometry, so the margins checked next come only from
    // systemFrame.
    QTRY_COMPARE(m_window->geometry(), m_window->screen()->availableGeometry());
    QCOMPARE(m_window->contentsMargins(), expected);
    QCOMPARE(m_window->frameMargins(), expected);

    m_window->showNormal();
    QTRY_COMPARE(m_window->geometry(), QRect(100, 100, 400, 300));
    QCOMPARE(m_window->contentsMargins(), QMargins());
    QCOMPARE(m_window->frameMargins(), QMargins());
}

void tst_FramelessWindow::fullScreenClearsMargins()
{
    m_window->systemFrame = QMargins(8, 8, 8, 8);
    m_window->showMaximized();
    QTRY_COMPARE(m_window->contentsMargins(), m_window->systemFrame);

    m_window->showFullScreen();
    // Margins must clear as soon as full screen is requested, not only once the geometry has
    // settled; both moments are checked.
    QCOMPARE(m_window->contentsMargins(), QMargins());
    QTRY_COMPARE(m_window->geometry(), m_window->screen()->geometry());
    QCOMPARE(m_window->contentsMargins(), QMargins());
    QCOMPARE(m_window->frameMargins(), QMargins());
    // (2,100) would be the left border in a normal window; in full screen there is no border, so
    // it is client.
    QCOMPARE(m_window->hitTest(m_window->mapToGlobal(QPoint(2, 100))), Area::Client);

    m_window->showNormal();
    QTRY_COMPARE(m_window->geometry(), QRect(100, 100, 400, 300));
    QCOMPARE(m_window->contentsMargins(), QMargins());
}

void tst_FramelessWindow::destroyedCaptionIsForgotten()
{
    // The spot is taken in global coordinates before the title bar goes away.
    const QPoint caption = m_window->mapToGlobal(pointFor("caption"));
    delete m_window->titleBar;
    // The window forgets its caption widget once that widget is destroyed, so the old caption spot
    // reads as client.
    QCOMPARE(m_window->captionWidget(), nullptr);
    QCOMPARE(m_window->hitTest(caption), Area::Client);
}

QTEST_MAIN(tst_FramelessWindow)
#include "tst_framelesswindow.moc"
