#ifndef MESSAGEMODEL_H
#define MESSAGEMODEL_H

#include "DeviceRecords.h"
#include "EditAccess.h"
#include "FrameReassembler.h"
#include "FrameTypes.h"
#include "LinkAnswers.h"
#include "MessageQueue.h"
#include "RecordEdit.h"
#include "RecordRanges.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <mutex>

class UsbThread;
class MessageSendingThread;

// The one object through which the application talks to the processor: it owns the
// records, the USB link thread, the send queue and the sending thread, builds the request
// frames and stores the answers. Lives in the GUI thread; records are touched there only.
class MessageModel : public QObject
{
    Q_OBJECT
public:
    MessageModel(QString deviceId, QObject* parent = nullptr);
    ~MessageModel() override;

    // Starts the link; false when the device cannot be opened now. With waitForDevice the USB
    // thread then waits for it, trying every 500 ms as after a loss, and the model runs once
    // it opens; stop ends the wait.
    bool start(bool waitForDevice = false);
    void stop();

    // Builds one frame and queues it; false when nothing was queued.
    bool sendMessage(FrameType frameType, UserId userId, DataType dataType, ChannelId channelId,
                     DataID dataId, const uint8_t* data, uint16_t size);

    // Reads.
    void ReadOutputData(ChannelId channel);
    void ReadInputData(ChannelId channel);
    void ReadSystemData(ChannelId block, const uint8_t* data, uint16_t size);
    void ReadUserGroupNames();
    void ReadUserGroupData(UserId g, bool withInputs);
    void RecallUserGroupData(UserId g, bool withInputs);
    void ReadLightData();

    // Writes of whole records, blocks and commands.
    void WriteOutputData(ChannelId channel, DataID piece, const uint8_t* data, uint16_t size,
                         bool flag = false);
    void WriteInputData(ChannelId channel, DataID piece, const uint8_t* data, uint16_t size);
    void WriteSystemData(ChannelId block, const uint8_t* data, uint16_t size);
    void SendPlayerCommand(ChannelId block, const uint8_t* command);
    void WriteUserGroupName(UserId g, const uint8_t* name);
    void FactoryReset();
    void WriteUserGroupData(UserId g, bool withInputs);
    void WriteUserGroupOutputs(UserId g, const QVector<output>& records);
    void WriteAllOutputData();
    void WriteOutputData1(uint8_t channel);

    // Block writes with thinning of the waiting copies of the same block.
    void WriteOutputData2(uint8_t channel, bool flag);
    void WriteOutputData3(uint8_t channel);
    void WriteSystemData1();
    void WriteSystemData3();
    void WriteSystemData4();
    void WriteSystemData5();

    void WriteAllSystemData();
    void SetOutputCrossover(uint8_t channel, uint16_t hpfFreq, uint16_t lpfFreq, uint8_t hpfSlope,
                            uint8_t lpfSlope, int currentIndex);
    void SetUserGroupName(UserId g, const QString& name);
    // The main volume, mute and source of the last status reply go into block 144 of the
    // system record: they are the device's. A volume beyond the main volume's range is left.
    void AdoptStatusMainControls();
    void NotifyOutputChanged(uint8_t channel);
    void NotifyInputChanged(uint8_t channel);
    void LoadDefaultData();

    // Position among the folders of "Files" of the folder that holds FileID id; -1 if none.
    int find_DirIndex_by_id(int id);

    // Batches: the frames queued between beginBatch and endBatch are never thinned; with
    // divertReplies their replies never reach the live records, even after the batch is
    // given up. sig_BatchFinished tells whether every frame was answered; the batch fails
    // when the queue drains first (notAccepted: the frames the device refused or left
    // unanswered and that were given up), the link stops or the device is lost.
    int beginBatch(bool divertReplies = false);
    void endBatch();

    // The USB link is open now: frames queued are written.
    bool linkOpen() const;

    // The user's edits of the live settings go through these (RecordEdit): one piece of an
    // output or input record, or pieceCount pieces from piece on, or one system block.
    RecordEdit editOutput(uint8_t channel, int piece, int pieceCount = 1);
    RecordEdit editInput(uint8_t channel, int piece, int pieceCount = 1);
    RecordEdit editSystem(ChannelId block);
    // The same in one call: change sets the fields of the copy as shown.
    RecordEdit::Result editOutput(uint8_t channel, int piece,
                                  const std::function<void(output&)>& change,
                                  int mode = RecordEdit::IfChanged);
    RecordEdit::Result editInput(uint8_t channel, int piece,
                                 const std::function<void(input&)>& change,
                                 int mode = RecordEdit::IfChanged);
    RecordEdit::Result editSystem(ChannelId block, const std::function<void(System&)>& change,
                                  int mode = RecordEdit::IfChanged);

    // Counts itself into one of the model's states while it lives.
    class Scope
    {
    public:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    protected:
        explicit Scope(int& counter) : m_counter(counter) { ++m_counter; }
        ~Scope() { --m_counter; }

    private:
        int& m_counter;
    };
    // While one lives, the model shows a record: what its editors do writes nothing. The
    // model shows every record it receives, and the owner what it shows by itself.
    class Showing : public Scope
    {
    public:
        explicit Showing(MessageModel* model) : Scope(model->m_showing) {}
    };
    bool showing() const { return m_showing > 0; }
    // While one lives, edits fill the live records with defaults, before any device is
    // connected: they are stored and not written.
    class LoadingDefaults : public Scope
    {
    public:
        explicit LoadingDefaults(MessageModel* model) : Scope(model->m_loadingDefaults) {}
    };

    // Whether the user may change the device now.
    EditAccess* access() const { return m_access; }

    QString m_mcuVersion;
    System m_systemData;
    QMap<uint8_t, output*> m_outputs; // channels 0..11, created at construction
    QMap<uint8_t, input*> m_inputs;   // created by the first reply or the defaults
    LightData m_lightData;
    bool m_running = false;
    bool m_storeToMap = true;
    QJsonObject m_iniJson;
    uint16_t m_fileCursor = 1;
    bool m_fileListComplete = false;
    int m_enqueuedCount = 0;
    // Not 0: the amplifier switch code is asked for before IsAPEn is toggled.
    uint8_t m_ampPasswordRequired = 1;
    MessageQueue m_queue;
    UsbThread* m_usbThread = nullptr;
    MessageSendingThread* m_sendingThread = nullptr;
    output m_output;
    input m_input;
    QString m_deviceId;

    // Status replies that disagreed with a complete list; kept for the whole process.
    static int m_disagreeCount;

signals:
    void sig_UsbConnect();
    void sig_UsbDisconnect();
    void sig_VersionError();
    void sig_TaskProgress(int val);
    void sig_MissionCompleted();
    void sig_CorrectResponse();
    void sig_ErrorResponse(FrameType frameType);
    void sig_SystemData1ValueChange(const System* systemData);
    void sig_SystemData2ValueChange(const System* systemData);
    void sig_SystemData4ValueChange(const System* systemData);
    void sig_SystemData5ValueChange(const System* systemData);
    void sig_OutputData1ValueChange(uint8_t channelId, const output* outputData, bool type = false);
    void sig_OutputData3ValueChange(uint8_t channelId, const output* outputData, int currentIndex);
    void sig_InPutDataValueChange(uint8_t channelId, const input* data, bool type = false);
    void sig_ReceivedOutPutData(uint8_t channelId, const output* outputData);
    void sig_ReceivedInPutData(uint8_t channelId, const input* data);
    void Sig_LightDataValueChange(const LightData* lightData);
    void sig_StartReadingSongs();
    void sig_MusicDirUpdate(QString DirName);
    void sig_MusicFileUpdate(int FileID, QString FileName, QString DirName);
    void sig_BatchFinished(int batch, bool complete, int notAccepted);
    // A frame was given up, refused or unanswered too often (MessageSendingThread's
    // FrameRefused, FrameUnanswered), and dropped: for a write the device may not hold what
    // the record holds.
    void sig_FrameNotAccepted(FrameHeader frame, int reason);
    // Live records received since the queue last ran empty held values outside the ranges
    // the window shows; raised once the queue runs empty again.
    void sig_StoredValuesOutOfRange(const RecordRanges::Report& report);
    // Writes of the user's edits the device did not get: the link could not take them, or
    // they waited or were in flight, unacknowledged, when the link went.
    void sig_WritesNotDelivered(const QVector<FrameHeader>& frames);

public slots:
    void slot_Usbconnect(QString dev_str);
    void slot_UsbDisconnect();
    void slot_UsbSendFailed();
    void slot_UsbReceiveData(QByteArray data);
    void slot_SystemMessageResponse(ChannelId channelId, const uint8_t* data, uint16_t size,
                                    int8_t userId);
    void slot_OutputMessageResponse(uint8_t channelId, const uint8_t* data, uint16_t size);
    void slot_InputMessageResponse(uint8_t channelId, uint8_t* data, uint16_t size);

private slots:
    void drainInbox();
    void drainLinkEvents();

private:
    friend class RecordEdit;
    static constexpr int GroupInputChannels = 7; // inputs stored with a sound-effect group

    void storeEditedBlock(DataType kind, uint8_t channel, int offset, const uint8_t* bytes,
                          int size);
    bool writeEditedBlock(DataType kind, uint8_t channel, int piece, int offset,
                          const uint8_t* bytes, int size, bool thin);
    static QVector<FrameHeader> unacknowledgedEdits(const QList<Message>& frames);

    void loadFileList();
    // Lowest FileID in 1..total that the music file list does not hold; 0 if it holds all.
    uint16_t firstMissingFile(int total) const;
    struct LinkEvent
    {
        bool opened;
        QString devStr;
        int link;                    // the opening of the device it came from
        QVector<FrameHeader> unsent; // edits waiting or in flight when it closed
    };
    void relayLinkEvent(bool opened, const QString& devStr);
    void handleLinkEvent(const LinkEvent& event);
    void linkOpened(const QString& devStr, int link);
    void linkClosed(int link, const QVector<FrameHeader>& unsent);
    void checkIdentification(const uint8_t* data, uint16_t size);
    void readGroup(UserId g, bool withInputs, DataID piece);
    void writeSystemBlock(ChannelId block, bool thin);
    void writeOutputPiece(uint8_t channel, int piece, bool thin, bool flag = false);
    bool bringToShownRange(DataType dataType, ChannelId channelId, DataID dataId,
                           const uint8_t* data, uint16_t size, QByteArray* shown);
    bool liveRecord(DataType dataType, ChannelId channelId, uint8_t** record, size_t* size,
                    int* offset);
    void reportStoredValues();
    static bool acceptRecord(const char* kind, uint8_t channelId, const uint8_t* data,
                             uint16_t size, size_t recordSize);
    void storeSystemBlock(ChannelId block, const uint8_t* data, uint16_t size);
    void storeLightData(const uint8_t* data, uint16_t size);
    void updateMusicFileList(uint16_t fileId, const QString& folder, const QString& name);
    void advanceFileCursor();

    struct InboundPayload
    {
        FrameHeader request; // the frame in flight it answers
        QByteArray payload;
        int link; // the opening of the device it came from
        bool hasData = true;
        int batch = 0; // the batch of the frame this answers
        bool diverted = false;
    };
    struct Batch
    {
        int queued = 0;
        int answered = 0;
        bool closed = false;
    };

    void handOverAnswer(LinkAnswers::Answer& answer, const Message& head, int link);
    void deliverPayload(InboundPayload item);
    void storePayload(InboundPayload& item);
    void batchAnswered(int batch);
    void finishBatch(int batch, bool complete, int notAccepted = 0);
    void failUnfinishedBatches();
    void failDrainedBatches();

    QMap<int, Batch> m_batches;
    int m_openBatch = 0;
    int m_lastBatch = 0;
    bool m_divertBatch = false;
    bool m_divertReply = false;              // the reply being stored answers a diverted frame
    RecordRanges::Report m_storedOutOfRange; // since the queue last ran empty
    EditAccess* m_access = nullptr;
    int m_showing = 0;
    int m_loadingDefaults = 0;

    LinkAnswers m_answers{LinkAnswers::DataAndAcknowledges};
    int m_closedLink = -1;  // the last link whose loss was handled; GUI thread
    bool m_closing = false; // the destructor runs; GUI thread
    std::mutex m_inboxMutex;
    QList<InboundPayload> m_inbox; // data payloads on their way to the GUI thread
    QList<LinkEvent> m_linkEvents; // link events on their way to the GUI thread, same lock
};

Q_DECLARE_METATYPE(const System*)
Q_DECLARE_METATYPE(const output*)
Q_DECLARE_METATYPE(const input*)
Q_DECLARE_METATYPE(const LightData*)

#endif // MESSAGEMODEL_H
