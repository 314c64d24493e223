/*
 * Builds the channel-type menu for the twelve output channels and keeps each channel's type, its
 * menu entry, its delay control and the device records in step. Choosing a type in the menu runs
 * applyTypeDefaults, which writes crossover and input-mix defaults for g_currentChannel. It then
 * runs SetChannelType, which releases the old type's delay control and menu entries, claims the
 * new ones, stores the type and edits the system record. Menu actions are found again by object
 * name through TypeAction, so the names given in InitializeChannelTypeMenu and in TypeAction must
 * match. Received system data and the default and clear slots go through the same SetChannelType
 * path.
 */
#include "m_widget.h"

#include "ChTypeButton.h"
#include "ChannelTypeRules.h"
#include "CustomProgressDialog.h"
#include "LabelTables.h"
#include "MessageModel.h"
#include "RecordRanges.h"
#include "delay_DoubleSpinBox_control.h"
#include "ui_m_widget.h"

#include <QAction>
#include <QDebug>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// Every channel loop and channel bound in this file uses this count, and the default-type arrays
// must hold exactly this many entries.
constexpr int kChannels = 12;
constexpr int kMixedInputs = 22;
// The input-mix gains span kMixPieceCount record pieces starting at this piece number, and
// SetChannelDefaults edits them together.
constexpr int kFirstMixPiece = 33;
constexpr int kMixPieceCount = 3;
// These are the types that slot_channelTypeDefault applies, one per channel in channel order. Each
// must be below kChannelTypeCount, or applyTypeDefaults skips it and TypeAction finds no action
// for it.
constexpr int kDefaultTypes[kChannels] = {4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23};

// The titles are marked for translation and looked up at runtime by translatedLabel.
// InitializeChannelTypeMenu takes them by position, so their order matters.
const char* const kGroupTitles[] = {
    QT_TRANSLATE_NOOP("QObject", "前置"), QT_TRANSLATE_NOOP("QObject", "前左"),
    QT_TRANSLATE_NOOP("QObject", "前右"), QT_TRANSLATE_NOOP("QObject", "后置"),
    QT_TRANSLATE_NOOP("QObject", "后左"), QT_TRANSLATE_NOOP("QObject", "后右"),
    QT_TRANSLATE_NOOP("QObject", "中置"), QT_TRANSLATE_NOOP("QObject", "超低"),
    QT_TRANSLATE_NOOP("QObject", "环绕"), QT_TRANSLATE_NOOP("QObject", "天空声道"),
};

// This gives the delay control and its button the channel they now serve. onDelayEdited reads that
// channel back from the chId property.
void ShowPosition(QWidget* box, QWidget* button, int channel, const QString& toolTip)
{
    for (QWidget* widget : {box, button}) {
        widget->setProperty("chId", QString::number(channel));
        widget->setToolTip(toolTip);
        widget->show();
    }
}
} // namespace

void m_widget::InitializeChannelTypeMenu()
{
    m_typeMenu = new QMenu(this);
    // Type 0 is a plain action that reacts to triggered, so choosing it again still reapplies its
    // defaults. Types from 1 upward are checkable and react to toggled.
    QAction* undefined = m_typeMenu->addAction(translatedLabel(g_channelTypeTable[0].name));
    undefined->setObjectName(QStringLiteral("actionUndefined"));
    undefined->setProperty("id", QStringLiteral("0"));
    connect(undefined, &QAction::triggered, this, &m_widget::onUndefinedTypeTriggered);

    QMenu* front = m_typeMenu->addMenu(translatedLabel(kGroupTitles[0]));
    QMenu* frontLeft = front->addMenu(translatedLabel(kGroupTitles[1]));
    QMenu* frontRight = front->addMenu(translatedLabel(kGroupTitles[2]));
    QMenu* rear = m_typeMenu->addMenu(translatedLabel(kGroupTitles[3]));
    QMenu* rearLeft = rear->addMenu(translatedLabel(kGroupTitles[4]));
    QMenu* rearRight = rear->addMenu(translatedLabel(kGroupTitles[5]));
    // This array is indexed by g_channelTypeTable[type].group. Slot 0 is null because type 0 is
    // added separately, so every type from 1 upward needs a group between 1 and 8.
    QMenu* groups[] = {
        nullptr,
        frontLeft,
        frontRight,
        rearLeft,
        rearRight,
        m_typeMenu->addMenu(translatedLabel(kGroupTitles[6])),
        m_typeMenu->addMenu(translatedLabel(kGroupTitles[7])),
        m_typeMenu->addMenu(translatedLabel(kGroupTitles[8])),
        m_typeMenu->addMenu(translatedLabel(kGroupTitles[9])),
    };
    for (int type = 1; type < kChannelTypeCount; ++type) {
        QMenu* group = groups[g_channelTypeTable[type].group];
        // Each action is parented to its submenu, so it is deleted with the menu. Its
        // actionType<n> name lets TypeAction find it, because findChild searches all descendants
        // of m_typeMenu.
        auto* action = new QAction(translatedLabel(g_channelTypeTable[type].name), group);
        action->setObjectName(QStringLiteral("actionType%1").arg(type));
        action->setCheckable(true);
        action->setProperty("id", QString::number(type));
        group->addAction(action);
        m_typeActions.append(action);
        connect(action, &QAction::toggled, this, &m_widget::onTypeActionToggled);
    }
}

// Returns null for a type outside 0 to kChannelTypeCount-1 or before the menu exists. Callers
// treat null as nothing to update.
QAction* m_widget::TypeAction(int type) const
{
    if (m_typeMenu == nullptr || type < 0 || type >= kChannelTypeCount)
        return nullptr;
    const QString name =
        type == 0 ? QStringLiteral("actionUndefined") : QStringLiteral("actionType%1").arg(type);
    return m_typeMenu->findChild<QAction*>(name);
}

void m_widget::onUndefinedTypeTriggered()
{
    // Defaults are written before the type is recorded. For type 0 the mix gains are queued ahead
    // of the crossover.
    applyTypeDefaults(g_currentChannel, 0, true);
    SetChannelType(g_currentChannel, 0);
}

void m_widget::onTypeActionToggled(bool checked)
{
    // toggled also fires on unchecking, so only the newly checked action acts. SetChannelType
    // blocks signals while it changes check marks, so it never re-enters here.
    if (!checked || sender() == nullptr)
        return;
    const int type = sender()->property("id").toInt();
    applyTypeDefaults(g_currentChannel, type, false);
    SetChannelType(g_currentChannel, uint8_t(type));
}

// Offers exactly the types that no other channel holds or overlaps, whatever the order of
// the channels.
void m_widget::onTypeButtonClicked(bool)
{
    // A channel outside the button list is ignored.
    const int channel = SenderIndex();
    if (channel < 0 || channel >= m_channelButtons.size())
        return;
    m_channelButtons.at(channel)->setChecked(true);
    // Every action from type 1 up is re-enabled or disabled afresh for the clicked channel, and
    // the undefined entry is never disabled.
    for (int type = 1; type < kChannelTypeCount; ++type) {
        if (QAction* action = TypeAction(type))
            action->setEnabled(ChannelTypeOffered(type, m_channelTypes, channel));
    }
}

void m_widget::UpdateChannelGroupHighlight(uint8_t type, bool enable)
{
    // Enables or disables every type that this type covers, then every composite type that covers
    // this type, so overlapping choices follow the type being taken or released.
    for (int covered = 1; covered < kChannelTypeCount; ++covered) {
        if (!ChannelTypeCovers(type, covered))
            continue;
        if (QAction* action = TypeAction(covered))
            action->setEnabled(enable);
    }
    for (int composite : g_compositeChannelTypes) {
        if (!ChannelTypeCovers(composite, type))
            continue;
        if (QAction* action = TypeAction(composite))
            action->setEnabled(enable);
    }
}

void m_widget::SetChannelType(uint8_t channel, uint8_t type)
{
    // Both the fixed channel count and the number of type buttons bound the channel.
    if (channel >= kChannels || channel >= m_typeButtons.size())
        return;
    // A type with no menu action, which includes any value beyond the table, changes nothing here:
    // no stored type, no button text and no record edit.
    QAction* action = TypeAction(type);
    if (action == nullptr)
        return;
    // The value is -1 while no type has been stored for this channel, so only a previous real type
    // (1 or more) is released.
    const int old = m_channelTypes.value(channel, -1);
    if (old >= 1) {
        // Types share delay controls by speaker position, counted from 1. Position 0, or a
        // position beyond the number of controls, means the type has no delay control.
        const int position = SpeakerPosition(old);
        if (position >= 1 && position <= m_delaySpinBoxes.size()) {
            m_delaySpinBoxes.at(position - 1)->hide();
            m_delayButtons.at(position - 1)->hide();
        }
        qDebug() << "trumpetId" << position;
        if (QAction* oldAction = TypeAction(old)) {
            // Signals are blocked so that unchecking the old action does not reach
            // onTypeActionToggled.
            const QSignalBlocker blocker(oldAction);
            oldAction->setChecked(false);
            oldAction->setEnabled(true);
        }
        // Re-enables every type that the old type overlaps, together with the composites that
        // cover it.
        UpdateChannelGroupHighlight(uint8_t(old), true);
    }
    if (type >= 1) {
        {
            // Signals are blocked for the same reason. The action is then disabled so the taken
            // type cannot be chosen again through the menu.
            const QSignalBlocker blocker(action);
            action->setChecked(true);
        }
        action->setEnabled(false);
        const int position = SpeakerPosition(type);
        if (position >= 1 && position <= m_delaySpinBoxes.size()) {
            // For channel index 2 the tool tip reads "CH3 ", then the type label, then " 延时", and
            // chId becomes "2".
            ShowPosition(m_delaySpinBoxes.at(position - 1), m_delayButtons.at(position - 1),
                         channel,
                         tr("CH%1 %2 延时")
                             .arg(channel + 1)
                             .arg(translatedLabel(g_channelTypeTable[type].name)));
            // SetDelayData takes the zero-based position, so the value is one below
            // SpeakerPosition.
            SetDelayData(uint8_t(position - 1), channel);
        }
    }
    m_channelTypes[channel] = type;
    m_typeButtons.at(channel)->setText(translatedLabel(g_channelTypeTable[type].name));
    // Only outSpktype[channel] changes in the system record; every other field stays as the model
    // holds it.
    m_model->editSystem(
        SystemData2Block, [channel, type](System& system) { system.outSpktype[channel] = type; },
        RecordEdit::KeepWaiting);
}

void m_widget::SetDelayData(uint8_t position, uint8_t channel)
{
    // The position here is zero-based, unlike the value SpeakerPosition returns.
    if (position >= m_delaySpinBoxes.size())
        return;
    delay_DoubleSpinBox_control* box = m_delaySpinBoxes.at(position);
    const output* record = m_model->m_outputs.value(channel);
    if (record == nullptr)
        return;
    qDebug() << "delay" << record->delay;
    // The control shows the delay as adjusted by RecordRanges::shown, not the raw value logged
    // above.
    const int delay = RecordRanges::shown(*record).delay;
    if (box->value() != delay) {
        box->setValue(delay);
        box->m_lastValue = box->value();
    }
    // All editingFinished connections are dropped first, so repeated calls for the same control
    // leave exactly one connection to onDelayEdited.
    disconnect(box, &delay_DoubleSpinBox_control::editingFinished, nullptr, nullptr);
    connect(box, &delay_DoubleSpinBox_control::editingFinished, this, &m_widget::onDelayEdited);
}

void m_widget::onDelayEdited(double value)
{
    auto* box = qobject_cast<delay_DoubleSpinBox_control*>(sender());
    if (box == nullptr)
        return;
    // The value is cut to a whole number, then to 16 bits; for example, 12.7 becomes 12.
    const uint16_t delay = uint16_t(int(value));
    bool known = false;
    // The channel comes from the chId that ShowPosition set. A control never given a channel
    // writes nothing, but its display is still set to the truncated value.
    const int channel = box->property("chId").toInt(&known);
    box->setValue(delay);
    box->m_lastValue = delay;
    if (!known || channel < 0 || channel >= kChannels)
        return;
    m_model->editOutput(uint8_t(channel), RecordLayout::OutputLevelPiece,
                        [delay](output& record) { record.delay = delay; });
}

void m_widget::onDelayUnitClicked(bool checked)
{
    // A radio button also emits on being unchecked, so only the newly checked button acts.
    if (!checked)
        return;
    const QObject* source = sender();
    // Any sender other than the centimetre and inch buttons selects milliseconds.
    const int mode = source == ui->CM_radioButton     ? delay_DoubleSpinBox_control::Centimetres
                     : source == ui->Inch_radioButton ? delay_DoubleSpinBox_control::Inches
                                                      : delay_DoubleSpinBox_control::Milliseconds;
    for (delay_DoubleSpinBox_control* box : m_delaySpinBoxes) {
        box->m_unitMode = mode;
        // Each control's own value is passed back after the mode change, so that the new mode is
        // applied to it.
        box->setValue(box->value());
    }
}

// The mix pieces, written whole without comparing and without dropping waiting copies.
void m_widget::SetChannelDefaults(uint8_t channel, int mixRow)
{
    // Nothing is written for a channel that has no output record, or for a mix row outside
    // g_inputMixDefaults.
    if (m_model->m_outputs.value(channel) == nullptr || mixRow < 0 ||
        mixRow >= kInputMixDefaultCount)
        return;
    RecordEdit edit = m_model->editOutput(channel, kFirstMixPiece, kMixPieceCount);
    // All kMixedInputs gains come from one row of the table, each narrowed to 8 bits.
    for (int input = 0; input < kMixedInputs; ++input)
        edit.outputRecord().INVol[input] = uint8_t(g_inputMixDefaults[mixRow][input]);
    edit.write(RecordEdit::Always | RecordEdit::KeepWaiting);
}

void m_widget::applyTypeDefaults(int channel, int type, bool mixFirst)
{
    // mixFirst only decides whether the input-mix write is queued before or after the crossover
    // write; the values written are the same either way.
    if (channel < 0 || channel >= kChannels || type < 0 || type >= kChannelTypeCount)
        return;
    const ChannelTypeInfo& info = g_channelTypeTable[type];
    if (mixFirst)
        SetChannelDefaults(uint8_t(channel), info.mixRow);
    const CrossoverDefaults& crossover = g_crossoverDefaults[info.crossoverRow];
    // The current-channel index is passed only when the edited channel is the current one;
    // otherwise -1 is passed.
    const int current = channel == g_currentChannel ? g_currentChannel : -1;
    m_model->SetOutputCrossover(uint8_t(channel), uint16_t(crossover.highPassHz),
                                uint16_t(crossover.lowPassHz), uint8_t(crossover.highPassSlope),
                                uint8_t(crossover.lowPassSlope), current);
    if (!mixFirst)
        SetChannelDefaults(uint8_t(channel), info.mixRow);
}

// A type beyond the table shows as no type, and writes nothing.
void m_widget::onSystemData2Received(const System* data)
{
    // Each channel goes through SetChannelType, which also queues a system-record edit for every
    // type it accepts.
    const System shown = RecordRanges::shown(*data);
    for (int channel = 0; channel < kChannels; ++channel)
        SetChannelType(uint8_t(channel), shown.outSpktype[channel]);
}

void m_widget::ApplyTypesToAll(const int* types, bool mixFirst)
{
    // types must hold kChannels entries. Each channel first gets its defaults, then its type.
    for (int channel = 0; channel < kChannels; ++channel) {
        applyTypeDefaults(channel, types[channel], mixFirst);
        SetChannelType(uint8_t(channel), uint8_t(types[channel]));
    }
}

void m_widget::StartBatchProgress()
{
    // The total is the number of edits enqueued since the caller reset m_enqueuedCount to 0. The
    // dialog is started only while the model runs.
    m_progressDialog->m_total = m_model->m_enqueuedCount;
    if (m_model->m_running)
        emit m_progressDialog->sig_Start();
}

void m_widget::slot_channelTypeDefault()
{
    qDebug() << "slot_channelTypeDefault";
    m_model->m_enqueuedCount = 0;
    // Every channel is cleared to type 0 first. Otherwise, releasing an old type later in the loop
    // could uncheck or re-enable a type that an earlier channel has just taken.
    for (int channel = 0; channel < kChannels; ++channel)
        SetChannelType(uint8_t(channel), 0);
    ApplyTypesToAll(kDefaultTypes, false);
    StartBatchProgress();
}

void m_widget::slot_clearChannelType()
{
    qDebug() << "slot_clearChannelType";
    m_model->m_enqueuedCount = 0;
    // All zeros, so every channel goes to type 0 with its mix gains written before the crossover,
    // as onUndefinedTypeTriggered does.
    const int none[kChannels] = {};
    ApplyTypesToAll(none, true);
    StartBatchProgress();
}
