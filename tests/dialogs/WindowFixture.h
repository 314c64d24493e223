#ifndef WINDOWFIXTURE_H
#define WINDOWFIXTURE_H

#include "MessageModel.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace dialogtest {

// Settings in a folder of their own, so that no test touches the user's.
inline void useTemporarySettings()
{
    static QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}

// Connects the window to the emulated processor as the test left it; true once its read-out
// is answered and the last channel's type received.
inline bool connectWindow(m_widget* w)
{
    w->ui->LinkButton->click();
    return QTest::qWaitFor([w] { return w->ui->LinkButton->text() == QStringLiteral("已连接"); },
                           10000) &&
           QTest::qWaitFor([w] { return w->m_model->m_queue.isEmpty(); }, 10000) &&
           QTest::qWaitFor(
               [w] {
                   return w->m_channelTypes.value(11) == w->m_model->m_systemData.outSpktype[11];
               },
               10000);
}

// A main window connected to the emulated processor as the test left it; nullptr when the
// connection does not come about.
inline std::unique_ptr<m_widget> connectedWindow()
{
    auto w = std::make_unique<m_widget>(1);
    return connectWindow(w.get()) ? std::move(w) : nullptr;
}

} // namespace dialogtest

#endif // WINDOWFIXTURE_H
