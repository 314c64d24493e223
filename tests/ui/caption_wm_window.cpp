// A captioned frameless window on a real display. It reports on standard output where it
// is shown and every later change of its state or position, one line each:
//   shown <x> <y> <width> <height>
//   state maximized|normal <x> <y> <width> <height>
//   moved <x> <y>
#include "CaptionedWindow.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

namespace {
class ReportingWindow : public CaptionedWindow
{
public:
    void report(const QString& line)
    {
        QTextStream out(stdout);
        out << line << '\n';
        out.flush();
    }

    QString geometryText() const
    {
        const QRect g = frameGeometry();
        return QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            const char* state = isMaximized() ? "maximized" : "normal";
            report(QStringLiteral("state %1 %2").arg(QLatin1String(state), geometryText()));
        }
        CaptionedWindow::changeEvent(event);
    }

    void moveEvent(QMoveEvent* event) override
    {
        CaptionedWindow::moveEvent(event);
        if (m_shown)
            report(QStringLiteral("moved %1 %2").arg(x()).arg(y()));
    }

    void showEvent(QShowEvent* event) override
    {
        CaptionedWindow::showEvent(event);
        if (!m_shown)
            reportOnceExposed();
    }

private:
    // Reported once the window manager has placed and mapped the window.
    void reportOnceExposed()
    {
        if (!windowHandle()->isExposed()) {
            QTimer::singleShot(20, this, [this] { reportOnceExposed(); });
            return;
        }
        m_shown = true;
        report(QStringLiteral("shown ") + geometryText());
    }

    bool m_shown = false;
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ReportingWindow window;
    window.show();
    return app.exec();
}
