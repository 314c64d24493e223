/*
 * Checks a typed amplifier code in order: it must be complete, the throttle must allow an attempt,
 * and the code must verify. Only a failed verification counts against the throttle.
 */
#include "amp_dialog.h"

#include "AccessCode.h"
#include "EntryThrottle.h"
#include "ui_encryption_dialog.h"

amp_dialog::amp_dialog(QWidget* parent) : CodeEntryDialog(parent)
{
    setWindowTitle(QStringLiteral("amp_dialog"));
    connect(ui->pushButton_2, &QPushButton::pressed, this, &amp_dialog::checkPassword);
}

void amp_dialog::checkPassword()
{
    const QString text = takeEntry();
    // An entry shorter than six characters is refused without recording a failure.
    if (text.size() < 6) {
        showHint(tr("提示"), tr("请输入6位密码！"));
        return;
    }
    EntryThrottle& throttle = EntryThrottle::ampEntries();
    if (!throttle.allowsEntry()) {
        // The wait is rounded up to whole seconds: 1500 ms shows 2 and 1 ms shows 1.
        const qint64 seconds = (throttle.remainingMs() + 999) / 1000;
        showHint(tr("提示"), tr("尝试次数过多，请%1秒后再试。").arg(seconds));
        return;
    }
    if (!AccessCode::Verify(AccessCode::Kind::AmpSwitch, text)) {
        throttle.recordFailure();
        showHint(tr("提示"), tr("密码错误！"));
        return;
    }
    throttle.recordSuccess();
    acceptEntry(text);
}
