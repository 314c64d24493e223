/*
 * Stands in for the processor behind hidapi-style calls. writeReport strips the report id and
 * gathers reports into request frames, and handleFrame lets ProcessorMemory answer each frame and
 * bends the answer through the fault settings and the AnswerForm. queueAnswer splits the answer
 * into reports with ready times, which readReport hands out in wire order. All state sits in State
 * behind one mutex, and its condition variable wakes blocked readers and waitForFrames whenever
 * frames, answers or the attach state change. Handles carry the generation they were opened under,
 * so a detach kills every open handle even after a later attach, and HandleCall flags two calls
 * running on one handle at once.
 */
#include "EmulatedProcessor.h"

#include "ProcessorFrames.h"
#include "ProcessorMemory.h"

#include <QDebug>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace F = emu::ProcessorFrames;
using Clock = std::chrono::steady_clock;

// Handle type that hidapi callers see as opaque. generation is copied from State at open, and
// live() compares it with State's, so after a detach the handle stays dead even once the device is
// attached again. calls counts calls in progress, for HandleCall and closeDevice.
struct hid_device_
{
    quint64 generation = 0;
    bool nonblocking = false;
    int calls = 0; // calls on this handle under way
};

namespace emu {

namespace {
const QByteArray DefaultIdentification = "DSP-ZQV-12-V1.0.";
const QString DefaultProduct = QStringLiteral("DSP Processor");
const QString DefaultSerial = QStringLiteral("DSP0001");
// Length the first report of an answer is cut to under the short-report fault.
constexpr int ShortReportSize = 32;
// Minimum gap between reports while pacing is on; it applies both to writes and to answer ready
// times.
constexpr auto ReportInterval = std::chrono::milliseconds(1);
// Gap between the acknowledge and the refusal under the AcknowledgeThenRefuse firmware fault.
constexpr int RefusalAfterAcknowledgeMs = 5;
// Report slipped in as the second report of multi-report answers while garbleLong is set.
const QByteArray GarbageReport(64, '\x5A');

// Each failing call sets this and each successful one clears it, and lastError reads the copy of
// the calling thread.
thread_local std::wstring t_lastError;

int fail(const wchar_t* message)
{
    t_lastError = message;
    return -1;
}

// Copies at most maxLength - 1 characters and terminates them. With maxLength 4, for example, the
// default product string comes out as its first three characters.
int copyString(const QString& source, wchar_t* text, size_t maxLength)
{
    if (!text || maxLength == 0)
        return fail(L"no room for the string");
    const QString cut = source.left(int(maxLength - 1));
    const int n = cut.toWCharArray(text);
    text[n] = L'\0';
    t_lastError.clear();
    return 0;
}

// Spends one shot of a fault counter. A counter of 2 fires on the next two calls and then stays at
// 0; zero or negative never fires.
int takeOne(int& counter)
{
    if (counter <= 0)
        return 0;
    --counter;
    return 1;
}
} // namespace

struct EmulatedProcessor::State
{
    // One report of a queued answer. frame numbers the answer and last marks its final report, and
    // takeReport uses both to keep an answer's reports together.
    struct Report
    {
        QByteArray bytes;
        Clock::time_point readyAt;
        quint64 frame; // the answer it belongs to
        bool last;     // the last report of that answer
    };

    // Each counter hits that many of the following frames and is counted down in handleFrame,
    // except failWrites, which writeReport counts. The armed fault fires once, on the frame that
    // brings armedIn from 1 to 0.
    struct Faults
    {
        int error = 0;
        int corrupt = 0;
        int drop = 0;
        int delay = 0;
        int delayMs = 0;
        int shortReport = 0;
        int failWrites = 0;
        int removeAfter = 0;
        std::deque<QByteArray> raw;
        int armedIn = 0; // frames until the armed fault
        Fault armed = Fault::Refuse;
        int armedDelayMs = 0;
        QList<Request> refusedAlways; // frame type, user id, data type and channel compared
        bool garbleLong = false;
    };

    // One call on a handle, from its start to its end, counted on the handle under the lock;
    // false when another call on the same handle is under way.
    class HandleCall
    {
    public:
        HandleCall(State& state, hid_device_* device, const char* name);
        ~HandleCall();
        explicit operator bool() const { return !m_overlaps; }

    private:
        hid_device_* m_device = nullptr;
        bool m_overlaps = false;
    };

    // One lock guards every field below. changed is notified on new frames, on queued or injected
    // reports, and on detach, attach and handle close.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;

    ProcessorMemory memory;
    QString product = DefaultProduct;
    QString serial = DefaultSerial;
    bool attached = true;
    quint64 generation = 1;
    // The handles that are open now. They are owned here, and closeDevice deletes them.
    std::set<const hid_device_*> handles;

    QByteArray collecting; // request bytes of an incomplete frame
    std::deque<Report> answers;
    quint64 nextFrame = 1;
    quint64 delivering = 0; // the answer whose reports are being read; 0: none
    // Reports given out ahead of any queued answer, whatever the answers' ready times.
    std::deque<QByteArray> injected;
    // Every complete request frame since reset or clearLog, including frames that got no answer.
    QList<QByteArray> frames;
    int reportsWritten = 0;
    int reportsRead = 0;

    Faults faults;
    AnswerForm form;
    FirmwareReceiver firmware;
    // Set when End was accepted with a restart configured. restartIfDue acts on it once the answer
    // queue is empty.
    bool restartPending = false;
    bool pacing = false;
    // When set, reads on a dead handle wait out their timeout and return 0 instead of failing.
    bool removedReadsEmpty = false;
    int overlaps = 0;
    // Overlapping calls abort the process unless a test turns this off in order to count them.
    bool overlapFatal = true;
    // lastWrite is the slot of the last paced write. lastReady is the ready time of the last
    // undelayed answer's final report, where pacing of the next answer starts.
    Clock::time_point lastWrite;
    Clock::time_point lastReady;

    bool live(const hid_device_* device) const
    {
        return attached && handles.count(device) && device->generation == generation;
    }
    static QByteArray copyOf(const QByteArray* record) { return record ? *record : QByteArray(); }
    // Replaces a record only with bytes of its exact size; otherwise it warns and keeps the old
    // bytes, so a setter never changes a record's length.
    static void store(QByteArray* record, const QByteArray& bytes)
    {
        if (record && bytes.size() == record->size())
            *record = bytes;
        else
            qWarning() << "emulated processor: no such record, or not" << bytes.size() << "bytes";
    }
    void detach();
    void overlap(const char* name);
    bool refusedAlways(const Request& request) const;
    void collect(const QByteArray& report);
    void handleFrame(const QByteArray& frame);
    bool takeFirmware(const QByteArray& frame);
    void restartIfDue();
    void queueAnswer(const QByteArray& frame, int delayMs, bool shortFirst);
    void queueRepeat(const QByteArray& frame);
    bool takeReport(QByteArray* report);
    Clock::time_point nextReady() const;
};

// Drops the partial request, the pending and injected reports and any answer being delivered. It
// then bumps generation so every open handle turns dead, and wakes the waiters so they see it.
void EmulatedProcessor::State::detach()
{
    attached = false;
    ++generation;
    collecting.clear();
    answers.clear();
    delivering = 0;
    injected.clear();
    changed.notify_all();
}

// A handle that already has a call under way is flagged rather than counted, and since m_device
// then stays null, the destructor leaves that count alone.
EmulatedProcessor::State::HandleCall::HandleCall(State& state, hid_device_* device,
                                                 const char* name)
{
    if (!device || !state.handles.count(device))
        return; // a dead handle: the call fails on its own
    if (device->calls > 0) {
        m_overlaps = true;
        state.overlap(name);
        return;
    }
    m_device = device;
    ++m_device->calls;
}

EmulatedProcessor::State::HandleCall::~HandleCall()
{
    if (m_device)
        --m_device->calls;
}

// Counts and logs the overlap; qFatal then aborts the run unless setOverlapFatal(false) was
// called.
void EmulatedProcessor::State::overlap(const char* name)
{
    ++overlaps;
    qCritical() << "emulated processor:" << name << "overlaps another call on the same handle";
    if (overlapFatal)
        qFatal("emulated processor: calls on one HID handle overlapped");
}

// Piece and payload play no part in the match, so every piece of a matching write is refused.
bool EmulatedProcessor::State::refusedAlways(const Request& r) const
{
    for (const Request& m : faults.refusedAlways)
        if (m.frameType == r.frameType && m.userId == r.userId && m.dataType == r.dataType &&
            m.channel == r.channel)
            return true;
    return false;
}

void EmulatedProcessor::State::collect(const QByteArray& report)
{
    // A header restarts collection: the application writes a failed frame again from its start.
    if (F::startsWithHeader(report))
        collecting = report;
    else if (collecting.isEmpty())
        return;
    else
        collecting.append(report);
    // A length above MaxPayload is refused at once from the header alone. The rest of that frame's
    // reports carry no header, so they are then ignored.
    const int length = F::announcedLength(collecting);
    if (length > F::MaxPayload) {
        qWarning() << "emulated processor: request announces" << length << "payload bytes";
        queueAnswer(ProcessorMemory::refusal(collecting.left(F::HeaderSize)), 0, false);
        collecting.clear();
        return;
    }
    // While a negative length comes back or too few bytes have arrived, collection waits for the
    // next report.
    if (length < 0 || collecting.size() < length + F::Overhead)
        return;
    // The padding of the last report beyond the announced length is cut off before the frame is
    // handled.
    const QByteArray frame = collecting.left(length + F::Overhead);
    collecting.clear();
    handleFrame(frame);
}

void EmulatedProcessor::State::handleFrame(const QByteArray& frame)
{
    // The frame is logged before any fault applies, so waitForFrames and receivedFrames also count
    // frames that are dropped, refused or that detach the device.
    frames.append(frame);
    changed.notify_all();
    // armedIn is decremented only while it is above 0, so armFault with k of 3 fires on the third
    // following frame, and only once.
    const bool armedNow = faults.armedIn > 0 && --faults.armedIn == 0;
    // removeAfterFrames(2) detaches on the second frame, and that frame reaches neither memory nor
    // the answer queue.
    if ((faults.removeAfter > 0 && --faults.removeAfter == 0) ||
        (armedNow && faults.armed == Fault::Remove)) {
        detach();
        return;
    }
    // A frame that a firmware fault takes is consumed whole, and none of the counters below are
    // spent on it.
    if (takeFirmware(frame))
        return;
    Request request;
    F::parse(frame, &request);
    // takeOne runs first in each of these expressions, so each counter is spent on this frame even
    // when another fault also applies.
    const bool drop = takeOne(faults.drop) || (armedNow && faults.armed == Fault::DropAnswer);
    const bool error = takeOne(faults.error) || (armedNow && faults.armed == Fault::Refuse) ||
                       refusedAlways(request);
    const bool corrupt = takeOne(faults.corrupt);
    const bool shortFirst = takeOne(faults.shortReport);
    int delayMs = takeOne(faults.delay) ? faults.delayMs : 0;
    if (armedNow && faults.armed == Fault::AnswerLate)
        delayMs = faults.armedDelayMs;
    // A refusal still goes through the answer form. An answer queued with answerWith replaces
    // whatever was built, and it is used up even when the frame is dropped.
    QByteArray answer = form.apply(error ? ProcessorMemory::refusal(frame)
                                         : memory.answer(frame, form.writesAnsweredWithData));
    if (!faults.raw.empty()) {
        answer = faults.raw.front();
        faults.raw.pop_front();
    }
    // An empty answer from memory means this frame gets no reply.
    if (drop || answer.isEmpty())
        return;
    // The corrupted answer keeps its length and addressing; only its second-to-last byte changes.
    if (corrupt && answer.size() >= 2)
        answer[answer.size() - 2] = char(answer.at(answer.size() - 2) ^ 0x5A);
    queueAnswer(answer, delayMs, shortFirst);
    // The repeat is queued after the first copy. With a repeatAcknowledgeMs of 0 it joins the
    // pacing line right behind that copy.
    queueRepeat(answer);
}

// The repeat of an acknowledge is paced on its own, as a late answer is.
void EmulatedProcessor::State::queueRepeat(const QByteArray& frame)
{
    if (form.repeats(frame))
        queueAnswer(frame, form.repeatAcknowledgeMs, false);
}

// True when a firmware fault took the frame; an accepted frame is answered as any other.
bool EmulatedProcessor::State::takeFirmware(const QByteArray& frame)
{
    Request request;
    if (!F::parse(frame, &request))
        return false;
    // Refuse, DropAnswer, Detach and AcknowledgeThenRefuse consume the frame here. Ended and an
    // accepted frame fall through to normal handling, so End still gets its acknowledge from
    // memory.
    switch (firmware.receive(request)) {
    case FirmwareReceiver::Refuse:
        queueAnswer(form.apply(ProcessorMemory::refusal(frame)), 0, false);
        return true;
    case FirmwareReceiver::DropAnswer:
        // Memory still takes the frame, so what it stores changes, but the answer is thrown away.
        memory.answer(frame);
        return true;
    case FirmwareReceiver::Detach:
        detach();
        return true;
    case FirmwareReceiver::AcknowledgeThenRefuse:
        queueAnswer(form.apply(F::answer(F::Correct, request)), 0, false);
        queueAnswer(form.apply(ProcessorMemory::refusal(frame)), RefusalAfterAcknowledgeMs, false);
        return true;
    case FirmwareReceiver::Ended: {
        int delayMs = 0;
        // The delay is read again in restartIfDue when the restart falls due.
        restartPending = firmware.restartAfterEnd(&delayMs);
        return false;
    }
    default:
        return false;
    }
}

// The processor boots its new firmware once the host has read the acknowledge of End.
void EmulatedProcessor::State::restartIfDue()
{
    int delayMs = 0;
    // The restart waits until every queued report, the End acknowledge included, has been read.
    if (!restartPending || !answers.empty() || !firmware.restartAfterEnd(&delayMs))
        return;
    restartPending = false;
    detach();
    const quint64 detachedAt = generation;
    // The reattach runs after the delay, holding the lock only at the end. It is skipped if
    // anything detached or attached the device in between, since generation or attached would then
    // differ. The thread works on this State, which the never-destroyed instance keeps alive.
    std::thread([this, delayMs, detachedAt] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        std::lock_guard<std::mutex> lock(mutex);
        if (generation == detachedAt && !attached) {
            attached = true;
            changed.notify_all();
        }
    }).detach();
}

void EmulatedProcessor::State::queueAnswer(const QByteArray& frame, int delayMs, bool shortFirst)
{
    QList<QByteArray> reports = F::toReports(frame);
    if (shortFirst)
        reports.first().truncate(ShortReportSize);
    // The garbage report joins the same answer as its second report, so it is read in the middle
    // of that answer.
    if (faults.garbleLong && reports.size() > 1)
        reports.insert(1, GarbageReport);
    // With pacing on, take an undelayed three-report answer queued while lastReady lies 0.4 ms in
    // the past. Its reports become ready at now + 0.6 ms, 1.6 ms and 2.6 ms, and lastReady becomes
    // the last of these. With pacing off, every report is ready at base.
    const Clock::time_point base = Clock::now() + std::chrono::milliseconds(delayMs);
    // A delayed answer is paced on its own, so the answers behind it keep their times.
    Clock::time_point previous = delayMs > 0 ? base - ReportInterval : lastReady;
    const quint64 id = nextFrame++;
    for (int i = 0; i < reports.size(); ++i) {
        Clock::time_point ready = base;
        if (pacing)
            ready = std::max(base, previous + ReportInterval);
        previous = ready;
        answers.push_back({reports.at(i), ready, id, i == reports.size() - 1});
    }
    if (delayMs <= 0)
        lastReady = previous;
    changed.notify_all();
}

// The answer ready first goes first, as on the wire, whatever order they were queued in;
// once its first report is read, its other reports come before any other answer, so
// answers never interleave.
bool EmulatedProcessor::State::takeReport(QByteArray* report)
{
    if (!injected.empty()) {
        *report = injected.front();
        injected.pop_front();
        ++reportsRead;
        return true;
    }
    const Clock::time_point now = Clock::now();
    auto pick = answers.end();
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        // While an answer is under way, only its earliest queued report counts. If that report is
        // not ready, the loop stops and nothing is read, even when another answer is ready.
        if (delivering != 0 && it->frame != delivering)
            continue;
        if (delivering != 0) {
            if (it->readyAt <= now)
                pick = it;
            break;
        }
        // Otherwise the earliest ready time wins, and on equal times the report queued first
        // stays, since the comparison is strict. So a delayed answer queued first, ready at now +
        // 20 ms, goes after one queued later but ready now.
        if (it->readyAt <= now && (pick == answers.end() || it->readyAt < pick->readyAt))
            pick = it;
    }
    if (pick == answers.end())
        return false;
    *report = pick->bytes;
    // A report that is not its answer's last keeps that answer under way for the next read.
    delivering = pick->last ? 0 : pick->frame;
    answers.erase(pick);
    ++reportsRead;
    return true;
}

Clock::time_point EmulatedProcessor::State::nextReady() const
{
    // Stays at time point max when nothing is queued, and readReport takes that as no timed
    // wake-up.
    Clock::time_point next = Clock::time_point::max();
    for (const Report& r : answers)
        next = std::min(next, r.readyAt);
    return next;
}

EmulatedProcessor& EmulatedProcessor::instance()
{
    // Never destroyed: link threads may still poll while the process exits.
    static EmulatedProcessor* processor = new EmulatedProcessor;
    return *processor;
}

EmulatedProcessor::EmulatedProcessor() : d(new State)
{
    reset();
}

void EmulatedProcessor::reset()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->memory = ProcessorMemory();
    d->memory.identification = DefaultIdentification;
    d->product = DefaultProduct;
    d->serial = DefaultSerial;
    // detach clears the queues and kills earlier handles, and attached is set back right after it.
    // A reset therefore leaves a present device with none of the old handles alive.
    d->detach();
    d->attached = true;
    d->frames.clear();
    d->reportsWritten = d->reportsRead = 0;
    d->faults = State::Faults();
    d->form = AnswerForm();
    d->firmware = FirmwareReceiver();
    d->restartPending = false;
    d->pacing = false;
    d->removedReadsEmpty = false;
    d->overlaps = 0;
    d->overlapFatal = true;
}

void EmulatedProcessor::attach()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->attached = true;
    d->changed.notify_all();
}

void EmulatedProcessor::detach()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->detach();
}

bool EmulatedProcessor::attached() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->attached;
}

void EmulatedProcessor::setIdentification(const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->memory.identification = text;
}

void EmulatedProcessor::setProductString(const QString& text)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->product = text;
}

void EmulatedProcessor::setSerialNumber(const QString& text)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->serial = text;
}

QByteArray EmulatedProcessor::systemImage() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->memory.system;
}

void EmulatedProcessor::setSystemImage(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Overwrites at most SystemSize bytes from the start and never changes the image's size, so a
    // shorter input leaves the rest of the image as it was.
    d->memory.system.replace(0, std::min(int(bytes.size()), ProcessorMemory::SystemSize),
                             bytes.left(ProcessorMemory::SystemSize));
}

QByteArray EmulatedProcessor::outputRecord(int channel, int group) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->copyOf(d->memory.outputRecord(channel, group));
}

void EmulatedProcessor::setOutputRecord(int channel, const QByteArray& bytes, int group)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->store(d->memory.outputRecord(channel, group), bytes);
}

QByteArray EmulatedProcessor::inputRecord(int channel, int group) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->copyOf(d->memory.inputRecord(channel, group));
}

void EmulatedProcessor::setInputRecord(int channel, const QByteArray& bytes, int group)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->store(d->memory.inputRecord(channel, group), bytes);
}

QByteArray EmulatedProcessor::groupName(int group) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Group 0 and groups at or past Groups have no name and give empty bytes.
    if (group < 1 || group >= ProcessorMemory::Groups)
        return QByteArray();
    return d->memory.system.mid(ProcessorMemory::groupNameOffset(group), ProcessorMemory::NameSize);
}

QByteArray EmulatedProcessor::lastPlayerCommand() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->memory.playerCommand;
}

bool EmulatedProcessor::factoryResetReceived() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->memory.factoryReset;
}

QByteArray EmulatedProcessor::firmwareBytes() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->memory.firmware;
}

void EmulatedProcessor::setMusicFiles(const QVector<MusicFile>& files)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->memory.musicFiles = files;
}

void EmulatedProcessor::setStatus(const Status& status)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->memory.status = status;
}

void EmulatedProcessor::substituteEntry(uint16_t asked, uint16_t given)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->memory.entrySubstitutes.insert(asked, given);
}

Status EmulatedProcessor::status() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->memory.status;
}

void EmulatedProcessor::loadFactoryRecords()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->memory.loadFactoryRecords();
}

void EmulatedProcessor::changeAtDevice(uint16_t volume, uint8_t muteFlag, uint8_t source)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    QByteArray& system = d->memory.system;
    // Volume is stored low byte first, so 0x1234 puts 0x34 at byte 2 and 0x12 at byte 3. The
    // status is then worked out from these main controls.
    system[0] = char(source);
    system[2] = char(volume & 0xFF);
    system[3] = char(volume >> 8);
    system[5] = char(muteFlag);
    d->memory.statusFromMainControls();
}

QList<QByteArray> EmulatedProcessor::receivedFrames() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->frames;
}

int EmulatedProcessor::reportsWritten() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->reportsWritten;
}

int EmulatedProcessor::reportsRead() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->reportsRead;
}

void EmulatedProcessor::clearLog()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // The log counters go back to zero as well, while record contents and fault settings stay.
    d->frames.clear();
    d->reportsWritten = d->reportsRead = 0;
}

bool EmulatedProcessor::waitForFrames(int n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    // Counts frames since the last reset or clearLog, and returns false if fewer than n arrive
    // within the time.
    return d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this, n] { return d->frames.size() >= n; });
}

void EmulatedProcessor::answerErrorNext(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // The counter is set rather than added to, so a new call replaces whatever was left of the
    // last one.
    d->faults.error = n;
}

void EmulatedProcessor::corruptCheckNext(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.corrupt = n;
}

void EmulatedProcessor::dropAnswerNext(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.drop = n;
}

void EmulatedProcessor::delayAnswerNext(int n, int ms)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.delay = n;
    // One delay applies to all n answers.
    d->faults.delayMs = ms;
}

void EmulatedProcessor::shortReportNext(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.shortReport = n;
}

void EmulatedProcessor::answerWith(const QByteArray& rawFrame)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Raw answers queue up, and each handled frame uses the next one.
    d->faults.raw.push_back(rawFrame);
}

void EmulatedProcessor::failWritesNext(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.failWrites = n;
}

void EmulatedProcessor::armFault(Fault fault, int k, int delayMs)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.armed = fault;
    // A negative k becomes 0, which never fires since handleFrame needs armedIn above 0. Arming
    // again replaces the earlier fault.
    d->faults.armedIn = std::max(k, 0);
    d->faults.armedDelayMs = delayMs;
}

void EmulatedProcessor::refuseAlways(uint8_t frameType, uint8_t userId, uint8_t dataType,
                                     uint8_t channel)
{
    Request match;
    match.frameType = frameType;
    match.userId = userId;
    match.dataType = dataType;
    match.channel = channel;
    std::lock_guard<std::mutex> lock(d->mutex);
    // Matches accumulate, and only reset clears them.
    d->faults.refusedAlways.append(match);
}

void EmulatedProcessor::garbleLongAnswers(bool garble)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.garbleLong = garble;
}

int EmulatedProcessor::overlappingCalls() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->overlaps;
}

void EmulatedProcessor::setOverlapFatal(bool fatal)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->overlapFatal = fatal;
}

void EmulatedProcessor::removeAfterFrames(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.removeAfter = std::max(n, 0);
}

void EmulatedProcessor::setRemovedReadsEmpty(bool empty)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->removedReadsEmpty = empty;
}

void EmulatedProcessor::injectReport(const QByteArray& report)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // The report is cut to ReportSize but not padded, so a short injected report reads short.
    d->injected.push_back(report.left(F::ReportSize));
    d->changed.notify_all();
}

void EmulatedProcessor::setAnswerForm(const AnswerForm& form)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->form = form;
}

void EmulatedProcessor::setPacing(bool oneReportPerMs)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->pacing = oneReportPerMs;
}

QList<FirmwareTransfer> EmulatedProcessor::firmwareTransfers() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->firmware.transfers;
}

QList<QByteArray> EmulatedProcessor::strayFirmwareFrames() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->firmware.strays;
}

void EmulatedProcessor::addFirmwareFault(const FirmwareFault& fault)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->firmware.addFault(fault);
}

void EmulatedProcessor::restartAfterFirmwareEnd(int delayMs)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->firmware.setRestartAfterEnd(delayMs);
}

hid_device_* EmulatedProcessor::openDevice(unsigned short vendorId, unsigned short productId)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Opening fails while the device is detached, until attach or a firmware restart sets it
    // present again.
    if (vendorId != VendorId || productId != ProductId || !d->attached) {
        fail(L"device not found");
        return nullptr;
    }
    auto* device = new hid_device_;
    device->generation = d->generation;
    d->handles.insert(device);
    // A new handle starts with an empty input buffer, as a freshly opened device file does.
    d->answers.clear();
    d->delivering = 0;
    d->collecting.clear();
    t_lastError.clear();
    return device;
}

// A handle closed under a running call on it stays open: with hidraw that is a double free.
void EmulatedProcessor::closeDevice(hid_device_* device)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A handle that is not open here is ignored.
    if (!d->handles.count(device))
        return;
    if (device->calls > 0) {
        d->overlap("hid_close");
        return;
    }
    d->handles.erase(device);
    delete device;
    d->changed.notify_all();
}

int EmulatedProcessor::setNonblocking(hid_device_* device, bool nonblocking)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const State::HandleCall call(*d, device, "hid_set_nonblocking");
    if (!call)
        return fail(L"overlapping call on the handle");
    if (!d->live(device))
        return fail(L"device not connected");
    device->nonblocking = nonblocking;
    return 0;
}

int EmulatedProcessor::writeReport(hid_device_* device, const unsigned char* data, size_t length)
{
    // This is checked before the lock, so a null or empty write fails without touching the handle.
    if (!data || length == 0)
        return fail(L"nothing to write");
    std::unique_lock<std::mutex> lock(d->mutex);
    const State::HandleCall call(*d, device, "hid_write");
    if (!call)
        return fail(L"overlapping call on the handle");
    // Each paced write reserves the next free 1 ms slot under the lock, then sleeps without the
    // lock so reads can go on. HandleCall still counts the call, so another call on this handle
    // during the sleep is an overlap.
    if (d->pacing) {
        const Clock::time_point slot = std::max(Clock::now(), d->lastWrite + ReportInterval);
        d->lastWrite = slot;
        lock.unlock();
        std::this_thread::sleep_until(slot);
        lock.lock();
    }
    // Liveness is checked after the sleep, because a detach may have come in the meantime.
    if (!d->live(device))
        return fail(L"device not connected");
    if (takeOne(d->faults.failWrites))
        return fail(L"write failed");
    // Byte 0 is the hidapi report id, which must be 0; the report proper follows it.
    if (data[0] != 0)
        return fail(L"unknown report id");
    // Report bytes are cut or zero-padded to ReportSize. The return value counts the whole buffer,
    // report id included.
    QByteArray report(reinterpret_cast<const char*>(data + 1),
                      int(std::min<size_t>(length - 1, F::ReportSize)));
    report.append(QByteArray(F::ReportSize - report.size(), '\0'));
    ++d->reportsWritten;
    d->collect(report);
    t_lastError.clear();
    return int(length);
}

int EmulatedProcessor::readReport(hid_device_* device, unsigned char* data, size_t length)
{
    int timeoutMs = -1;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!d->live(device) && !d->removedReadsEmpty)
            return fail(L"device not connected");
        // A nonblocking handle polls once with a timeout of 0, and a blocking one waits with -1.
        timeoutMs = device->nonblocking ? 0 : -1;
    }
    return readReport(device, data, length, timeoutMs);
}

int EmulatedProcessor::readReport(hid_device_* device, unsigned char* data, size_t length,
                                  int timeoutMs)
{
    if (!data)
        return fail(L"no buffer");
    std::unique_lock<std::mutex> lock(d->mutex);
    const State::HandleCall call(*d, device, "hid_read");
    if (!call)
        return fail(L"overlapping call on the handle");
    // With a negative timeout the deadline is never consulted, and the wait ends only on a report,
    // a detach or a ready time.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const bool live = d->live(device);
        if (!live && !d->removedReadsEmpty)
            return fail(L"device not connected");
        QByteArray report;
        if (live && d->takeReport(&report)) {
            // This is checked after each report read, so the restart follows the read of the End
            // acknowledge's final report.
            d->restartIfDue();
            // A buffer shorter than the report gets only the report's first bytes; the rest of
            // that report is lost, not kept for the next read.
            const size_t n = std::min<size_t>(length, size_t(report.size()));
            std::memcpy(data, report.constData(), n);
            t_lastError.clear();
            return int(n);
        }
        const bool endless = timeoutMs < 0;
        if (!endless && Clock::now() >= deadline) {
            t_lastError.clear();
            return 0;
        }
        // The wait runs until the deadline or the next report's ready time, whichever comes first,
        // since a delayed answer sends no notify when it becomes ready. A notify from a new
        // answer, an injected report or a detach also wakes it.
        Clock::time_point wake = endless ? Clock::time_point::max() : deadline;
        if (live)
            wake = std::min(wake, d->nextReady());
        if (wake == Clock::time_point::max())
            d->changed.wait(lock);
        else
            d->changed.wait_until(lock, wake);
    }
}

int EmulatedProcessor::productString(hid_device_* device, wchar_t* text, size_t maxLength)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const State::HandleCall call(*d, device, "hid_get_product_string");
    if (!call)
        return fail(L"overlapping call on the handle");
    if (!d->live(device))
        return fail(L"device not connected");
    // copyString cuts the text to maxLength - 1 characters.
    return copyString(d->product, text, maxLength);
}

int EmulatedProcessor::serialNumber(hid_device_* device, wchar_t* text, size_t maxLength)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const State::HandleCall call(*d, device, "hid_get_serial_number_string");
    if (!call)
        return fail(L"overlapping call on the handle");
    if (!d->live(device))
        return fail(L"device not connected");
    return copyString(d->serial, text, maxLength);
}

const wchar_t* EmulatedProcessor::lastError() const
{
    // Reads the calling thread's last error, and reports an empty one as Success.
    return t_lastError.empty() ? L"Success" : t_lastError.c_str();
}

} // namespace emu
