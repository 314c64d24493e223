#include "LinkNotice.h"
#include "MessageModel.h"
#include "PresetWords.h"
#include "m_widget.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

namespace {
constexpr int kNoticeLines = 8;

// A box beside the window that does not wait for an answer.
QMessageBox* noticeBox(QMessageBox::Icon icon, const QString& title, const QString& name,
                       QWidget* parent)
{
    auto* box = new QMessageBox(icon, title, QString(), QMessageBox::Ok, parent);
    box->setObjectName(name);
    box->setWindowModality(Qt::NonModal);
    return box;
}
} // namespace

// A frame the device did not accept is told in a box beside the window that lists the latest
// of them; the link goes on meanwhile. Closing the box starts a new list. A read the window
// repeats by itself is told once per connection.
void m_widget::ConnectLinkNotices()
{
    connect(m_model, &MessageModel::sig_FrameNotAccepted, this, &m_widget::ShowFrameNotAccepted);
    connect(m_model, &MessageModel::sig_StoredValuesOutOfRange, this,
            &m_widget::ShowStoredValuesOutOfRange);
    connect(m_model, &MessageModel::sig_WritesNotDelivered, this,
            &m_widget::ShowWritesNotDelivered);
}

void m_widget::ShowFrameNotAccepted(const FrameHeader& frame, int reason)
{
    const QString line = LinkNotice::text(frame, reason);
    if (LinkNotice::repeatsByItself(frame)) {
        const QString subject = LinkNotice::subject(frame);
        if (m_toldRepeatedReads.contains(subject)) {
            qDebug() << "frame not accepted by the device, told before:" << subject;
            return;
        }
        m_toldRepeatedReads.insert(subject);
    }
    qWarning() << "frame not accepted by the device:" << line;
    AddLinkNoticeLine(line, QString());
}

// The edits the device did not get are named in one line, which grows while the notice is
// open.
void m_widget::ShowWritesNotDelivered(const QVector<FrameHeader>& frames)
{
    for (const FrameHeader& frame : frames) {
        const QString subject = LinkNotice::subject(frame);
        if (!m_undeliveredEdits.contains(subject))
            m_undeliveredEdits.append(subject);
    }
    const QString line = LinkNotice::notDelivered(m_undeliveredEdits);
    qWarning() << "edits not written to the device:" << m_undeliveredEdits;
    AddLinkNoticeLine(line, m_undeliveredLine);
    m_undeliveredLine = line;
}

// The line goes last, in place of replaced; the oldest lines make room.
void m_widget::AddLinkNoticeLine(const QString& line, const QString& replaced)
{
    if (m_linkNotice == nullptr) {
        m_linkNotice =
            noticeBox(QMessageBox::Warning, tr("警告"), QStringLiteral("linkNotice"), this);
        connect(m_linkNotice, &QMessageBox::finished, this, [this] {
            m_linkNoticeLines.clear();
            m_undeliveredEdits.clear();
            m_undeliveredLine.clear();
        });
    }
    if (!replaced.isEmpty())
        m_linkNoticeLines.removeAll(replaced);
    m_linkNoticeLines.removeAll(line);
    m_linkNoticeLines.append(line);
    while (m_linkNoticeLines.size() > kNoticeLines)
        m_linkNoticeLines.removeFirst();
    m_linkNotice->setText(m_linkNoticeLines.join(QLatin1Char('\n')));
    PresentNotice(m_linkNotice);
}

// Told beside the window, without waiting for an answer: nothing was written for them.
void m_widget::ShowStoredValuesOutOfRange(const RecordRanges::Report& report)
{
    if (m_storedValuesNotice == nullptr)
        m_storedValuesNotice = noticeBox(QMessageBox::Information, tr("提示"),
                                         QStringLiteral("storedValuesNotice"), this);
    m_storedValuesNotice->setText(PresetWords::storedValues(report));
    PresentNotice(m_storedValuesNotice);
}

// A notice goes over the dialog the user works in, if one is open, as the window under it takes
// no input then; it comes back to the window when that dialog closes. It takes the keyboard,
// so that it can be read and closed.
void m_widget::PresentNotice(QMessageBox* box)
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QWidget* owner = this;
    if (dialog != nullptr && dialog != box)
        owner = dialog;
    if (box->parentWidget() != owner) {
        box->setParent(owner, box->windowFlags());
        if (owner == dialog)
            connect(dialog, &QDialog::finished, box, [this, box] {
                const bool shown = box->isVisible();
                box->setParent(this, box->windowFlags());
                if (shown)
                    box->show();
            });
    }
    box->show();
    box->raise();
    box->activateWindow();
}
