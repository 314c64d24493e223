/*
 * Builds a twelve-row channel grid from the form's numbered widgets, then binds it to the main
 * window's shared lists, maps and the model's output records. The constructor only prepares the
 * widgets; startConnect must run afterwards to fill the sliders and connect the edits. Delay edits
 * in any unit reach the millisecond box. From there onDelayChanged writes the delay through
 * passDelay and shifts each other member of the same group by the same difference. Level edits go
 * to the main window's strip first, then onVolumeChanged moves and writes linked partners. Group
 * membership lives in two places, the shared delay-group map and each label's linkIndex property,
 * and setGroupIndex keeps them together.
 */
#include "delay_group_dialog.h"

#include "ButtonRow.h"
#include "LabelTables.h"
#include "MessageModel.h"
#include "ObjectNameNumber.h"
#include "RecordRanges.h"
#include "StyleSheetCache.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "ui_delay_group_dialog.h"

#include <QButtonGroup>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <algorithm>
#include <cstddef>

namespace {
// Bounds every per-channel list here: the button groups, the mute lookups and the row numbers
// 1..12.
constexpr int kChannels = 12;
constexpr int kGroups = 5;
// Code points drawn with the icon font given to the constructor; the mute buttons show one or the
// other as their text.
const QChar kMutedGlyph(0xE747);
const QChar kUnmutedGlyph(0xE600);

// The form's widgets of one class, in the order of the number in their names.
template <typename T> QList<T*> numberedChildren(const QObject* root)
{
    QList<T*> widgets = root->findChildren<T*>();
    // The setup loops below match each name against a counter that advances only on a hit, so the
    // widgets must arrive in number order; a missing number stops every later one from matching.
    std::stable_sort(widgets.begin(), widgets.end(), CompareObjectNumber);
    return widgets;
}

// "CH7_Button3" -> "7", "CH12_Buttonx" -> "12".
QString channelDigits(const QString& name)
{
    // Any name shorter than twelve characters is taken to have a one-digit channel; "CH10_Button3"
    // has twelve and gives "10".
    return name.mid(2, name.size() < 12 ? 1 : 2);
}

// Style sheet rules that select on dynamic properties are not re-applied by setProperty alone;
// unpolish and polish force the label to pick up its new "type".
void repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

RecordRanges::Bounds delayRange()
{
    return RecordRanges::shownBounds(OutputData, offsetof(output, delay));
}

RecordRanges::Bounds levelRange()
{
    return RecordRanges::shownBounds(OutputData, offsetof(output, gain));
}

void setBlocked(QSlider* slider, int value)
{
    // Without the blocker the slider's valueChanged would fire the millisecond box's
    // editingFinished and run onDelayChanged and its write again.
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
}

void setBlocked(delay_DoubleSpinBox_control* box, double value)
{
    const QSignalBlocker blocker(box);
    box->setValue(value);
}
} // namespace

delay_group_dialog::delay_group_dialog(
    QMap<int, int>& channelTypes, QList<QPushButton*>& muteButtons,
    QList<delay_DoubleSpinBox_control*>& delaySpinBoxes,
    QList<channel_volume_DoubleSpinBox_control*>& volumeSpinBoxes,
    QList<QPair<int, int>> linkedPairs, QFont& iconFont, QMap<int, int>& delayGroups,
    MessageModel* model, QWidget* parent)
    : QDialog(parent), m_model(model), m_channelTypes(channelTypes), m_muteButtons(muteButtons),
      m_volumeSpinBoxes(volumeSpinBoxes), m_delaySpinBoxes(delaySpinBoxes),
      m_delayGroups(delayGroups), m_linkedPairs(std::move(linkedPairs)), m_iconFont(iconFont),
      ui(new Ui::delay_group_dialog)
{
    ui->setupUi(this);
    // Closing deletes the dialog, so nothing may keep its pointer past close; a new USB connection
    // closes it too.
    setAttribute(Qt::WA_DeleteOnClose);
    // Exclusive: checking one speaker icon unchecks the last, which is how only one label keeps
    // the focus style.
    m_iconGroup = new QButtonGroup(this);
    m_iconGroup->setExclusive(true);
    SetUpLabels();
    // The rows' groups must exist before SetUpButtons, which adds each group button to the group
    // at its channel index. They are non-exclusive so a row can have none checked; setChannelGroup
    // and clearChannelGroup keep at most one checked.
    for (int channel = 0; channel < kChannels; ++channel) {
        auto* group = new QButtonGroup(this);
        group->setExclusive(false);
        m_groupButtonGroups << group;
    }
    // Order matters: SetUpButtons fills m_speakerButtons for ShowSpeakerIcons and the rows' groups
    // for SetUpKeyboard.
    SetUpButtons();
    SetUpKeyboard();
    ShowSpeakerIcons();
    SetUpRowPanels();
    // A new connection resets the types, groups and pairs this dialog was built from.
    connect(m_model, &MessageModel::sig_UsbConnect, this, &QDialog::close);
}

delay_group_dialog::~delay_group_dialog()
{
    // A box with the focus commits its edit when the dialog hides, while the dialog lives.
    hide();
    StyleSheetCache::forgetParts(this);
    delete ui;
}

int delay_group_dialog::SpeakerIconIndex(int type)
{
    // Out-of-table and zero types have no icon; callers skip on -1.
    if (type < 1 || type >= kChannelTypeCount)
        return -1;
    switch (type) {
    case 6:
        return 22;
    case 12:
        return 23;
    case 15:
        return 24;
    case 18:
        return 25;
    default:
        // A type whose car-view position is 1 gets icon 0.
        return g_channelTypeTable[type].carViewPosition - 1;
    }
}

float delay_group_dialog::GroupMemberDelay(int stored, int oldValue, double value)
{
    // Example: a member stored at 100 while the edited channel goes from 50 to 80: diff is -30, so
    // the member moves to 130, then is clamped to the delay range.
    const float diff = float(oldValue - value);
    const float moved = float(stored) - diff;
    const RecordRanges::Bounds range = delayRange();
    if (moved >= float(range.max))
        return float(range.max);
    return moved < float(range.min) ? float(range.min) : moved;
}

// A type from the device beyond the table counts as none.
int delay_group_dialog::typeOf(int channel) const
{
    // Channels missing from the map give -1; callers treat any type below 1 as no speaker.
    const int type = m_channelTypes.value(channel, -1);
    return type < kChannelTypeCount ? type : -1;
}

// ---- construction

void delay_group_dialog::SetUpLabels()
{
    int counter = 1;
    for (QLabel* label : numberedChildren<QLabel>(this)) {
        // Only ch1_label, ch2_label, … in order are taken, so m_channelLabels index i holds
        // channel i with ch_id i + 1.
        if (label->objectName() != QStringLiteral("ch%1_label").arg(counter))
            continue;
        label->setProperty("type", "normal");
        // -1 means no group; startConnect replaces it from the shared group map.
        label->setProperty("linkIndex", "-1");
        label->setProperty("ch_id", counter);
        m_channelLabels << label;
        ++counter;
    }
}

void delay_group_dialog::SetUpButtons()
{
    int muteCounter = 1;
    int clearCounter = 1;
    int iconCounter = 1;
    for (QPushButton* button : numberedChildren<QPushButton>(this)) {
        // No button takes focus by default; SetUpKeyboard gives the mute buttons StrongFocus
        // afterwards.
        button->setFocusPolicy(Qt::NoFocus);
        const QString name = button->objectName();
        if (name == QStringLiteral("mute%1_pushButton").arg(muteCounter)) {
            button->setProperty("chId", QString::number(muteCounter));
            button->setProperty("type", "MuteButton");
            button->setCheckable(true);
            ++muteCounter;
        } else if (name.contains(QStringLiteral("CH%1_Buttonx").arg(clearCounter))) {
            button->setProperty("type", "default");
            button->setProperty("ch_id", channelDigits(name));
            connect(button, &QPushButton::pressed, this,
                    [this, button] { clearChannelGroup(button); });
            ++clearCounter;
        } else if (name.contains(QStringLiteral("_Button"))) {
            SetUpGroupButton(button);
        } else if (name == QStringLiteral("trumpet%1").arg(iconCounter)) {
            button->setCheckable(true);
            m_iconGroup->addButton(button);
            // Hidden until ShowSpeakerIcons finds a channel of its type.
            button->hide();
            button->setText(QString());
            m_speakerButtons << button;
            connect(button, &QPushButton::toggled, this,
                    [this, button](bool checked) { focusSpeakerChannel(button, checked); });
            ++iconCounter;
        }
    }
}

// Only five groups are offered: the sixth button of a row stays hidden.
void delay_group_dialog::SetUpGroupButton(QPushButton* button)
{
    if (button->text().toInt() > kGroups) {
        button->hide();
        return;
    }
    const QString channelText = channelDigits(button->objectName());
    // Rows are numbered from 1 in names; channels count from 0 everywhere else.
    const int channel = channelText.toInt() - 1;
    if (channel < 0 || channel >= kChannels)
        return;
    button->setProperty("type", "default");
    button->setCheckable(true);
    button->setProperty("ch_id", channelText);
    button->setProperty("index", button->text());
    qDebug() << "这个的事在未<<<" << channelText;
    // Checked before the toggled connection, so restoring the stored group writes nothing back.
    button->setChecked(button->text().toInt() == m_delayGroups.value(channel, -1));
    m_groupButtonGroups.at(channel)->addButton(button);
    connect(button, &QPushButton::toggled, this,
            [this, button](bool checked) { setChannelGroup(button, checked); });
}

// A row's mute button is a Tab stop; its group buttons and its clear button are one, the
// arrows going along them.
void delay_group_dialog::SetUpKeyboard()
{
    for (int n = 1; n <= kChannels; ++n) {
        if (auto* mute = findChild<QPushButton*>(QStringLiteral("mute%1_pushButton").arg(n)))
            mute->setFocusPolicy(Qt::StrongFocus);
        // Sorted by group number so the row runs 1..5 with the clear button appended last.
        QList<QAbstractButton*> row = m_groupButtonGroups.at(n - 1)->buttons();
        std::stable_sort(row.begin(), row.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        if (auto* clear = findChild<QPushButton*>(QStringLiteral("CH%1_Buttonx").arg(n)))
            row << clear;
        if (!row.isEmpty())
            new ButtonRow(row, this);
    }
}

// Channels sharing an icon: the higher one is shown.
void delay_group_dialog::ShowSpeakerIcons()
{
    // QMap walks channels in ascending order and each hit overwrites the icon's chId, so the last
    // channel of a shared icon keeps it.
    for (auto it = m_channelTypes.cbegin(); it != m_channelTypes.cend(); ++it) {
        const int icon = SpeakerIconIndex(it.value());
        if (icon < 0 || icon >= m_speakerButtons.size())
            continue;
        m_speakerButtons.at(icon)->show();
        m_speakerButtons.at(icon)->setProperty("chId", QString::number(it.key()));
    }
}

void delay_group_dialog::SetUpRowPanels()
{
    int counter = 1;
    for (QWidget* panel : numberedChildren<QWidget>(this)) {
        if (panel->objectName() != QStringLiteral("ch_widget_%1").arg(counter))
            continue;
        // A style property only; counted like the labels, so a gap in the numbering stops the
        // marking.
        panel->setProperty("type", "bg");
        qDebug() << panel->objectName();
        ++counter;
    }
}

// ---- binding to the main window

void delay_group_dialog::startConnect()
{
    ConnectMuteButtons();
    int delayCounter = 1;
    int levelCounter = 1;
    // Delay and level sliders have separate counters, and each row number comes from its slider's
    // name.
    for (QSlider* slider : numberedChildren<QSlider>(this)) {
        if (slider->objectName() == QStringLiteral("delay%1_horizontalSlider").arg(delayCounter))
            SetUpDelayRow(slider, delayCounter++);
        else if (slider->objectName() ==
                 QStringLiteral("mute%1_horizontalSlider").arg(levelCounter))
            SetUpLevelRow(slider, levelCounter++);
    }
    // Labels learn their groups only now; onDelayChanged reads the group from linkIndex, not from
    // the map.
    for (QLabel* label : qAsConst(m_channelLabels))
        label->setProperty("linkIndex",
                           m_delayGroups.value(label->property("ch_id").toInt() - 1, -1));
}

void delay_group_dialog::ConnectMuteButtons()
{
    for (int n = 1; n <= kChannels; ++n) {
        auto* button = findChild<QPushButton*>(QStringLiteral("mute%1_pushButton").arg(n));
        if (button == nullptr || n > m_muteButtons.size())
            continue;
        // The dialog's mute button starts from the main window's button at the same index.
        const bool muted = m_muteButtons.at(n - 1)->isChecked();
        button->setChecked(muted);
        button->setFont(m_iconFont);
        button->setText(muted ? kMutedGlyph : kUnmutedGlyph);
        connect(button, &QPushButton::clicked, this,
                [this, button](bool checked) { onMuteClicked(button, checked); });
    }
}

// A row shows its own record's delay; a channel without a type has nowhere to send one.
void delay_group_dialog::SetUpDelayRow(QSlider* slider, int number)
{
    const RecordRanges::Bounds delays = delayRange();
    slider->setRange(delays.min, delays.max);
    slider->setSingleStep(1);
    // Appended in row order, so index equals channel only if every row's slider is found.
    m_delaySliders << slider;
    struct Unit
    {
        const char* pattern;
        int mode;
        QList<delay_DoubleSpinBox_control*>* list;
    };
    const Unit units[] = {
        {"delay_mm%1_doubleSpinBox", delay_DoubleSpinBox_control::Milliseconds, &m_delayMsBoxes},
        {"delay_cm%1_doubleSpinBox", delay_DoubleSpinBox_control::Centimetres, &m_delayCmBoxes},
        {"delay_inch%1_doubleSpinBox", delay_DoubleSpinBox_control::Inches, &m_delayInchBoxes},
    };
    QList<QWidget*> rowWidgets = {slider};
    for (const Unit& unit : units) {
        auto* box =
            findChild<delay_DoubleSpinBox_control*>(QString::fromLatin1(unit.pattern).arg(number));
        if (box == nullptr)
            continue;
        box->setProperty("index", QString::number(number));
        box->setRange(delays.min, delays.max);
        box->setSingleStep(1);
        box->setDecimals(3);
        box->m_unitMode = unit.mode;
        // Set again after the unit mode is assigned; with mode set first, the box shows its value
        // in that unit.
        box->setValue(box->value());
        unit.list->append(box);
        rowWidgets << box;
        // Only the millisecond box writes; cm and inch boxes relay through forwardDelayEdit, and
        // the slider fires the millisecond box's signal, so every delay edit ends in
        // onDelayChanged.
        if (unit.mode == delay_DoubleSpinBox_control::Milliseconds) {
            connect(box, &delay_DoubleSpinBox_control::editingFinished, this,
                    [this, box](double value) { onDelayChanged(box, value); });
            connect(slider, &QSlider::valueChanged, box,
                    &delay_DoubleSpinBox_control::editingFinished);
        } else {
            connect(box, &delay_DoubleSpinBox_control::editingFinished, this,
                    [this, box](double value) { forwardDelayEdit(box, value); });
        }
    }
    const int channel = number - 1;
    const output* rec = m_model->m_outputs.value(uint8_t(channel));
    // A disabled row still sits in every list, so indices by channel stay aligned.
    if (typeOf(channel) < 1 || rec == nullptr) {
        for (QWidget* widget : qAsConst(rowWidgets))
            widget->setEnabled(false);
        return;
    }
    // Reads the stored delay as shown through RecordRanges, not the raw field.
    slider->setValue(RecordRanges::shown(*rec).delay);
}

void delay_group_dialog::SetUpLevelRow(QSlider* slider, int number)
{
    // value() gives nullptr for a missing strip, which the checks below handle.
    channel_volume_DoubleSpinBox_control* strip = m_volumeSpinBoxes.value(number - 1);
    const RecordRanges::Bounds levels = levelRange();
    slider->setRange(levels.min, levels.max);
    slider->setSingleStep(1);
    // Set before the slider's connection below, so this does not fire any edit.
    if (strip != nullptr)
        slider->setValue(int(strip->value()));
    m_levelSliders << slider;
    auto* box = findChild<channel_volume_DoubleSpinBox_control*>(
        QStringLiteral("mute%1_doubleSpinBox").arg(number));
    if (box == nullptr)
        return;
    box->setProperty("index", number);
    // The range holds the levels and the dB numbers they show.
    box->setRange(-levels.max, levels.max);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setSuffix(QString());
    if (strip != nullptr) {
        box->m_lastValue = strip->value();
        box->setValue(strip->value());
        // Connected before this dialog's own handler, so Qt runs the strip's handler first, which
        // is what the note above onVolumeChanged relies on.
        connect(box, &channel_volume_DoubleSpinBox_control::editingFinished, strip,
                &channel_volume_DoubleSpinBox_control::editingFinished);
    }
    m_levelBoxes << box;
    connect(box, &channel_volume_DoubleSpinBox_control::editingFinished, this,
            [this, box](double value) { onVolumeChanged(box, value); });
    // Slider drags emit the box's editingFinished, so they take the same path as typed edits,
    // strip included.
    connect(slider, &QSlider::valueChanged, box,
            &channel_volume_DoubleSpinBox_control::editingFinished);
}

// ---- speaker icons

void delay_group_dialog::checkSpeakerOfType(int type)
{
    const int icon = SpeakerIconIndex(type);
    if (icon >= 0 && icon < m_speakerButtons.size())
        m_speakerButtons.at(icon)->setChecked(true);
}

void delay_group_dialog::focusSpeakerChannel(QPushButton* icon, bool checked)
{
    if (!checked)
        return;
    // chId is the channel key set by ShowSpeakerIcons, compared with the 0-based label index.
    const int channel = icon->property("chId").toString().toInt();
    for (int i = 0; i < m_channelLabels.size(); ++i) {
        QLabel* label = m_channelLabels.at(i);
        const char* type = i == channel ? "focus" : "normal";
        // Only labels whose style changes are repolished.
        if (label->property("type").toString() == QLatin1String(type))
            continue;
        label->setProperty("type", type);
        repolish(label);
    }
}

// ---- groups

void delay_group_dialog::setGroupIndex(int channel, int group)
{
    if (channel < m_channelLabels.size())
        m_channelLabels.at(channel)->setProperty("linkIndex", group);
    // The map is the main window's, so the group outlives this dialog.
    m_delayGroups[channel] = group;
}

void delay_group_dialog::setChannelGroup(QPushButton* button, bool checked)
{
    const int channel = button->property("ch_id").toString().toInt() - 1;
    const int group = button->property("index").toString().toInt();
    for (QAbstractButton* other : m_groupButtonGroups.at(channel)->buttons()) {
        if (other == button)
            continue;
        // Blocked so unchecking a sibling does not call back into here with false and set the
        // channel to -1 after this call.
        const QSignalBlocker blocker(other);
        other->setChecked(false);
    }
    // Clicking the checked button again unchecks it and leaves the channel in no group.
    setGroupIndex(channel, checked ? group : -1);
}

void delay_group_dialog::clearChannelGroup(QPushButton* button)
{
    const int channel = button->property("ch_id").toString().toInt() - 1;
    // The channel comes from the button's name and is checked before indexing the row's group.
    if (channel < 0 || channel >= kChannels)
        return;
    for (QAbstractButton* other : m_groupButtonGroups.at(channel)->buttons()) {
        const QSignalBlocker blocker(other);
        other->setChecked(false);
    }
    setGroupIndex(channel, -1);
}

// ---- delays

void delay_group_dialog::forwardDelayEdit(delay_DoubleSpinBox_control* box, double value)
{
    // m_lastValue is kept current on the edited unit box too, so its next edit starts from this
    // value.
    box->setValue(value);
    box->m_lastValue = value;
    const int channel = box->property("index").toString().toInt() - 1;
    // The millisecond box of the same row does the write, through onDelayChanged.
    if (channel >= 0 && channel < m_delayMsBoxes.size())
        emit m_delayMsBoxes.at(channel)->editingFinished(value);
}

void delay_group_dialog::showRowDelay(int channel, double value)
{
    // The millisecond box is left to the caller; setBlocked keeps these from re-firing the edit
    // path.
    setBlocked(m_delaySliders.at(channel), int(value));
    setBlocked(m_delayCmBoxes.at(channel), value);
    setBlocked(m_delayInchBoxes.at(channel), value);
}

// The main window's car-view box of the type's place writes the delay when it stands for
// this channel; a channel sharing that place with another is stored and written itself.
void delay_group_dialog::passDelay(int channel, double value)
{
    const int type = typeOf(channel);
    if (type < 1)
        return;
    checkSpeakerOfType(type);
    // The main window's boxes are indexed by the type's car-view position, so two channels of one
    // place share a box; chId says which channel it currently stands for.
    delay_DoubleSpinBox_control* carBox =
        m_delaySpinBoxes.value(g_channelTypeTable[type].carViewPosition - 1);
    bool bound = false;
    const int boxChannel =
        carBox != nullptr ? carBox->property("chId").toString().toInt(&bound) : -1;
    // A missing or unparsable chId leaves bound false and falls through to a direct write.
    if (bound && boxChannel == channel) {
        emit carBox->editingFinished(value);
        return;
    }
    // Truncated to whole samples: 123.9 becomes 123.
    const auto samples = uint16_t(int(value));
    m_model->editOutput(uint8_t(channel), RecordLayout::OutputLevelPiece,
                        [samples](output& rec) { rec.delay = samples; });
}

// Every other member of the channel's group moves by the same difference, from its stored
// delay as shown; members without a type stay.
void delay_group_dialog::onDelayChanged(delay_DoubleSpinBox_control* box, double value)
{
    const int channel = box->property("index").toString().toInt() - 1;
    if (channel < 0 || channel >= m_delaySliders.size())
        return;
    // Taken before m_lastValue is overwritten; the group's shift is value minus this.
    const int old = int(box->m_lastValue);
    box->setValue(value);
    box->m_lastValue = value;
    qDebug() << "这个值为<<<" << value;
    passDelay(channel, value);
    showRowDelay(channel, value);

    // A channel in no group has linkIndex -1, and the loop then skips every label.
    const int group = m_channelLabels.value(channel)->property("linkIndex").toInt();
    for (QLabel* label : qAsConst(m_channelLabels)) {
        const int member = label->property("ch_id").toInt() - 1;
        const int index = label->property("linkIndex").toInt();
        if (index < 0 || index != group || member == channel || typeOf(member) < 1)
            continue;
        const output* rec = m_model->m_outputs.value(uint8_t(member));
        if (rec == nullptr || member >= m_delayMsBoxes.size())
            continue;
        // Each member starts from its own stored delay, so members keep their spacing; e.g. edit
        // 50→80 moves members at 100 and 200 to 130 and 230.
        const float moved = GroupMemberDelay(RecordRanges::shown(*rec).delay, old, value);
        qDebug() << "当前通道<<" << channel << "<<旧的的值的值为>>>>>" << old << "<<<现在的value<<<"
                 << value << "<<差值<<" << float(old - value);
        qDebug() << "延时通道<<" << member << "<<旧的值为>>>>>"
                 << m_delayMsBoxes.at(member)->value() << "<<<<现在的值<<<" << moved << "<<<<<<";
        showRowDelay(member, moved);
        // Set before passDelay, so the member's own millisecond box shows the moved value.
        m_delayMsBoxes.at(member)->setValue(moved);
        m_delayMsBoxes.at(member)->m_lastValue = moved;
        passDelay(member, moved);
    }
}

// ---- levels and mutes

// Runs after the strip's own level handler; moves the linked partners and writes them.
void delay_group_dialog::onVolumeChanged(channel_volume_DoubleSpinBox_control* box, double value)
{
    const int channel = box->property("index").toInt() - 1;
    const int old = int(box->m_lastValue);
    box->setValue(value);
    box->m_lastValue = value;
    // Raising a level or keeping it at 0 or above focuses its speaker; negative values do not.
    if (value >= 0)
        checkSpeakerOfType(typeOf(channel));
    if (channel >= 0 && channel < m_levelSliders.size()) {
        // Blocked so the slider does not fire editingFinished and re-enter this handler.
        const QSignalBlocker blocker(m_levelSliders.at(channel));
        m_levelSliders.at(channel)->setValue(int(value));
    }
    const RecordRanges::Bounds levels = levelRange();
    for (const QPair<int, int>& pair : qAsConst(m_linkedPairs)) {
        // A pair links both ways; a channel in no pair gets -1 and is skipped.
        const int partner = pair.first == channel    ? pair.second
                            : pair.second == channel ? pair.first
                                                     : -1;
        if (partner < 0 || partner >= m_levelBoxes.size())
            continue;
        // Example: old 10, new 14 gives delta 4; a partner at 20 goes to 24 unless that passes the
        // level maximum. Lowering subtracts, floored at the minimum.
        const int delta = int(qAbs(old - value));
        channel_volume_DoubleSpinBox_control* partnerBox = m_levelBoxes.at(partner);
        const int current = int(partnerBox->value());
        const int moved =
            value > old ? qMin(current + delta, levels.max) : qMax(current - delta, levels.min);
        partnerBox->setValue(moved);
        partnerBox->m_lastValue = moved;
        {
            // Blocked so the partner's slider does not run its own edit path and move this channel
            // back.
            const QSignalBlocker blocker(m_levelSliders.at(partner));
            m_levelSliders.at(partner)->setValue(moved);
        }
        // Partners are written here directly; their boxes and sliders were only updated for
        // display above.
        m_model->editOutput(
            uint8_t(partner), RecordLayout::OutputLevelPiece,
            [moved](output& rec) { rec.gain = uint16_t(moved); }, RecordEdit::Always);
    }
}

void delay_group_dialog::onMuteClicked(QPushButton* button, bool checked)
{
    const int channel = button->property("chId").toString().toInt() - 1;
    // The glyph follows the click even when the channel is out of range and nothing else changes.
    button->setText(checked ? kMutedGlyph : kUnmutedGlyph);
    if (channel < 0 || channel >= m_muteButtons.size())
        return;
    // Mirrors the state onto the main window's mute button at the same index.
    m_muteButtons.at(channel)->setChecked(checked);
    if (!checked)
        checkSpeakerOfType(typeOf(channel));
}
