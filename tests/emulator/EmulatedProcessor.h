#ifndef EMULATEDPROCESSOR_H
#define EMULATEDPROCESSOR_H

#include "AnswerForm.h"
#include "FirmwareReceiver.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>
#include <cstddef>
#include <cstdint>

struct hid_device_; // the handle type of the HID library

// A stand-in for the processor behind the hid_* functions. It answers every complete
// request frame with one frame, built by its own code. One instance per process; every
// call is thread-safe (the link threads and the test thread use it at once), but calls on
// one handle must not overlap, as the HID library's hidraw back end needs: one that would is
// failed, and unless told otherwise the process stops with a message.
namespace emu {

struct MusicFile
{
    uint16_t fileId;
    QString folder;
    QString name;
};

// What the status reply reports besides the music file entries.
struct Status
{
    uint8_t volume = 0;
    uint8_t muteFlag = 1;
    uint8_t source = 0;
    uint16_t elapsed = 0;
    uint16_t duration = 0;
    uint16_t currentFileId = 0;
    int totalFiles = -1; // -1: the size of the music file list
    uint8_t playState = 0;
    uint8_t playMode = 0;
    uint8_t reserved[15] = {}; // payload bytes 14..28, which the device may fill
    QString title;
    QString lyrics;
    // Texts whose last UTF-16 unit has a zero high byte are sent one byte short, with an
    // odd length, as some firmware counts them.
    bool oddTextLengths = false;
};

class EmulatedProcessor
{
public:
    static EmulatedProcessor& instance();

    static constexpr unsigned short VendorId = 0x0483;
    static constexpr unsigned short ProductId = 0x5750;

    // Power-on state: attached, identification "DSP-ZQV-12-V1.0.", records zero,
    // no music files, no faults, no pacing, answers echoing their request's addressing,
    // empty logs. Handles opened before stay dead.
    void reset();

    void attach();
    void detach();
    bool attached() const;

    void setIdentification(const QByteArray& text);
    void setProductString(const QString& text);
    void setSerialNumber(const QString& text);

    // Stored state. group 0 is the live settings, 1..6 the stored groups.
    QByteArray systemImage() const; // 152 bytes
    void setSystemImage(const QByteArray& bytes);
    QByteArray outputRecord(int channel, int group = 0) const; // 296 bytes
    void setOutputRecord(int channel, const QByteArray& bytes, int group = 0);
    QByteArray inputRecord(int channel, int group = 0) const; // 80 bytes
    void setInputRecord(int channel, const QByteArray& bytes, int group = 0);
    QByteArray groupName(int group) const; // 16 bytes, group 1..6
    QByteArray lastPlayerCommand() const;  // 12 bytes
    bool factoryResetReceived() const;
    QByteArray firmwareBytes() const; // payloads of every firmware data block, in order

    void setMusicFiles(const QVector<MusicFile>& files);
    void setStatus(const Status& status);
    // The next status read asking for FileID asked carries the entry of FileID given.
    void substituteEntry(uint16_t asked, uint16_t given);
    Status status() const;

    // The live records of a processor fresh from the factory, and a status that agrees.
    void loadFactoryRecords();
    // A change made at the device (knob, remote): block 144 and the status change together;
    // no frame is sent.
    void changeAtDevice(uint16_t volume, uint8_t muteFlag, uint8_t source);

    // Inspection: every complete frame received (report id and padding stripped),
    // and counts of raw reports.
    QList<QByteArray> receivedFrames() const;
    int reportsWritten() const;
    int reportsRead() const;
    void clearLog();
    // Waits until at least n frames were received since the last clearLog.
    bool waitForFrames(int n, int timeoutMs) const;

    // Overlapping calls on one handle seen since the last reset; with fatal (the default)
    // the first one stops the process.
    int overlappingCalls() const;
    void setOverlapFatal(bool fatal);

    // Faults, each for the next n frames that would be answered.
    void answerErrorNext(int n);  // ErrorResponse
    void corruptCheckNext(int n); // answer with a wrong check byte
    void dropAnswerNext(int n);   // no answer at all
    // The answers of the next n frames come ms later; answers behind them are not held up.
    void delayAnswerNext(int n, int ms);
    void shortReportNext(int n); // the answer's first report comes as a short read (< 64)
    void answerWith(const QByteArray& rawFrame); // next answer is these bytes instead
    void failWritesNext(int n);                  // hid_write returns -1 for the next n reports
    // Every request of this frame type, user id, data type and channel or block is refused,
    // for ever (until reset).
    void refuseAlways(uint8_t frameType, uint8_t userId, uint8_t dataType, uint8_t channel);
    // Every answer of more than one report gets a report of garbage after its first one.
    void garbleLongAnswers(bool garble);
    void removeAfterFrames(int n); // detach once n more frames were received (n <= 0: never)
    // How reads of a handle of a removed device end: with an error (the default, as hidraw
    // does) or empty after their time-out, so that only asking the device finds it gone.
    void setRemovedReadsEmpty(bool empty);
    // One fault at the k-th frame received from now (k >= 1), whatever frame it is, to cut
    // a batch anywhere: refused, its answer dropped, the device removed before answering,
    // or its answer delayMs late (answers behind it are not held up).
    enum class Fault
    {
        Refuse,
        DropAnswer,
        Remove,
        AnswerLate,
    };
    void armFault(Fault fault, int k, int delayMs = 0);
    // A raw 64-byte report handed to the next hid_read, as if the device sent it unasked
    // (a shorter one comes as a short read).
    void injectReport(const QByteArray& report);

    // The addressing every later answer carries, and acknowledges sent twice (AnswerForm).
    void setAnswerForm(const AnswerForm& form);

    // One report per millisecond in each direction, as a full-speed device has.
    void setPacing(bool oneReportPerMs);

    // Firmware transfers as the processor took them, and firmware frames that fit none.
    QList<FirmwareTransfer> firmwareTransfers() const;
    QList<QByteArray> strayFirmwareFrames() const;
    void addFirmwareFault(const FirmwareFault& fault);
    // Once End is acknowledged and read, detach and attach again after delayMs (-1: never).
    void restartAfterFirmwareEnd(int delayMs);

    // Device side, called by the hid_* functions of this library.
    hid_device_* openDevice(unsigned short vendorId, unsigned short productId);
    void closeDevice(hid_device_* device);
    int setNonblocking(hid_device_* device, bool nonblocking);
    int writeReport(hid_device_* device, const unsigned char* data, size_t length);
    // In the handle's mode (blocking or not); with a time-out: -1 waits without end.
    int readReport(hid_device_* device, unsigned char* data, size_t length);
    int readReport(hid_device_* device, unsigned char* data, size_t length, int timeoutMs);
    int productString(hid_device_* device, wchar_t* text, size_t maxLength);
    // Asks the device itself: fails while it is detached.
    int serialNumber(hid_device_* device, wchar_t* text, size_t maxLength);
    // The last error of this thread's calls; "Success" when the last call succeeded.
    const wchar_t* lastError() const;

private:
    EmulatedProcessor();
    struct State;
    State* d;
};

} // namespace emu

#endif // EMULATEDPROCESSOR_H
