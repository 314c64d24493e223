/*
 * Checks how MessageModel takes replies handed to its response slots: status fields and texts,
 * replies too short to use, group names, records sent to scratch copies, the defaults, and the
 * walk that lists the music files and caches them in ini.json. The helpers build status payloads
 * byte by byte, and reply() feeds one into slot_SystemMessageResponse as the link would. init
 * deletes the cache file and zeroes the static disagreement counter, so no test sees another's
 * file list or count.
 */
#include "DeviceDefaults.h"
#include "MessageModel.h"
#include "Utility.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTextCodec>
#include <QtTest>
#include <cstring>

namespace {
// The raw UTF-16 code units in the machine's byte order, two bytes per unit, with no terminator;
// the texts in a reply are built this way.
QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// A status reply: the 29 status bytes, the entry flag and the rest as given.
QByteArray statusReply(uint16_t totalFiles, const QByteArray& tail, bool entry = false)
{
    // Byte 0 is the volume, bytes 3-4 the elapsed time (0x012C = 300), bytes 10-11 the file count
    // with the high byte first, byte 7 the title length and byte 29 the entry flag; the title,
    // then the lyrics length and lyrics, follow in the tail.
    QByteArray p(30, 0);
    p[0] = char(40);
    p[3] = char(0x01);
    p[4] = char(0x2C);
    p[10] = char(totalFiles >> 8);
    p[11] = char(totalFiles & 0xFF);
    p[29] = char(entry ? 1 : 0);
    return p + tail;
}

QByteArray entryReply(uint16_t totalFiles, uint16_t fileId, const QString& folder,
                      const QString& name)
{
    QByteArray tail;
    // Unlike the big-endian counts in the status bytes, the file id goes low byte first, and each
    // text is preceded by its length in bytes.
    tail.append(char(fileId & 0xFF)).append(char(fileId >> 8));
    tail.append(char(folder.size() * 2)).append(utf16(folder));
    tail.append(char(name.size() * 2)).append(utf16(name));
    tail.append(char(0)); // no lyrics; title length is 0
    return statusReply(totalFiles, tail, true);
}
} // namespace

class TestResponses : public QObject
{
    Q_OBJECT

private:
    // The user argument is passed through as a signed byte; groupNameReply uses it to pick which
    // group name a reply fills.
    static void reply(MessageModel& m, ChannelId block, const QByteArray& payload, int user = 0)
    {
        m.slot_SystemMessageResponse(block, reinterpret_cast<const uint8_t*>(payload.constData()),
                                     uint16_t(payload.size()), int8_t(user));
    }

private slots:
    void init()
    {
        QFile::remove("ini.json");
        // The counter is static, so it survives from one model to the next unless it is reset
        // here.
        MessageModel::m_disagreeCount = 0;
    }

    void statusFields()
    {
        MessageModel m("DSP-ZQV-12-V1.0.");
        QByteArray p = statusReply(0x0139, QByteArray());
        // Bytes 5-6 give the duration 0x0258 = 600 and bytes 8-9 the current file 0x1234; a title
        // length of 6 bytes covers the three units of "ABC", and the trailing zero is a lyrics
        // length of 0.
        p[5] = char(0x02);
        p[6] = char(0x58);
        p[8] = char(0x12);
        p[9] = char(0x34);
        p[12] = 1;
        p[13] = 2;
        p[7] = 6;
        p += utf16("ABC") + QByteArray(1, 0);
        QSignalSpy changed(&m, &MessageModel::Sig_LightDataValueChange);
        reply(m, LightDataBlock, p);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m.m_lightData.volume, uint8_t(40));
        QCOMPARE(m.m_lightData.elapsed, uint16_t(300));
        QCOMPARE(m.m_lightData.duration, uint16_t(600));
        QCOMPARE(m.m_lightData.currentFileId, uint16_t(0x1234));
        QCOMPARE(m.m_lightData.totalFiles, uint16_t(0x0139));
        QCOMPARE(m.m_lightData.playState, uint8_t(1));
        QCOMPARE(m.m_lightData.playMode, uint8_t(2));
        QCOMPARE(m.m_lightData.title, QString("ABC"));
        QCOMPARE(m.m_lightData.lyricsLength, uint8_t(0));
        QCOMPARE(m.m_lightData.lyrics, QString());
    }

    void statusTexts_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("titleLength");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("lyrics");
        // An odd length ends with a unit whose high byte is 0; the next byte, the lyrics
        // length, stays out of the text.
        QTest::newRow("odd length") << QByteArray("A\0B\0C", 5) + QByteArray(1, 0) << 5 << "ABC"
                                    << "";
        QTest::newRow("odd length, lyrics") << QByteArray("A\0B\0C", 5) + QByteArray("\x04"
                                                                                     "D\0E\0",
                                                                                     5)
                                            << 5 << "ABC"
                                            << "DE";
        // The second unit is zero, so the title stops after "A" although six bytes are declared.
        QTest::newRow("ends at unit 0")
            << QByteArray("A\0\0\0B\0", 6) + QByteArray(1, 0) << 6 << "A"
            << "";
        // A declared length of 40 with only four bytes present gives just the units that are
        // there.
        QTest::newRow("title past the end") << QByteArray("A\0B\0", 4) << 40 << "AB"
                                            << "";
        // The lyrics length 0x10 runs past the three bytes left; the odd last byte still counts as
        // a unit with a zero high byte, giving "xy".
        QTest::newRow("lyrics past the end") << QByteArray("A\0", 2) + QByteArray("\x10"
                                                                                  "x\0y",
                                                                                  4)
                                             << 2 << "A"
                                             << "xy";
        // Declared 255 bytes over 130 units, the title is cut to 128 units.
        QTest::newRow("title over 128 units")
            << utf16(QString(130, 'q')) + QByteArray(1, 0) << 255 << QString(128, 'q') << "";
    }

    void statusTexts()
    {
        QFETCH(QByteArray, tail);
        QFETCH(int, titleLength);
        QFETCH(QString, title);
        QFETCH(QString, lyrics);
        MessageModel m("DSP-ZQV-12-V1.0.");
        QByteArray p = statusReply(0, tail);
        p[7] = char(titleLength);
        reply(m, LightDataBlock, p);
        QCOMPARE(m.m_lightData.title, title);
        QCOMPARE(m.m_lightData.lyrics, lyrics);
    }

    void shortRepliesAreIgnored()
    {
        MessageModel m("DSP-ZQV-12-V1.0.");
        QSignalSpy light(&m, &MessageModel::Sig_LightDataValueChange);
        QSignalSpy sys(&m, &MessageModel::sig_SystemData1ValueChange);
        QSignalSpy out(&m, &MessageModel::sig_OutputData1ValueChange);
        // A status reply needs at least 30 bytes, a system block 1 reply more than 7 and an output
        // record 296; anything shorter changes nothing and raises no signal.
        reply(m, LightDataBlock, QByteArray(29, 1));
        reply(m, SystemData1Block, QByteArray(7, 1));
        const QByteArray part(295, 1);
        m.slot_OutputMessageResponse(3, reinterpret_cast<const uint8_t*>(part.constData()), 295);
        m.slot_OutputMessageResponse(12, reinterpret_cast<const uint8_t*>(part.constData()), 295);
        QVERIFY(light.isEmpty() && sys.isEmpty() && out.isEmpty());
        QCOMPARE(m.m_systemData.inputSource, uint8_t(0));
        QCOMPARE(m.m_outputs[3]->gain, uint16_t(0));
        const QByteArray whole(296, 1);
        // Even a whole record is dropped for channel 12, outside channels 0 to 11, and no entry is
        // made for it.
        m.slot_OutputMessageResponse(12, reinterpret_cast<const uint8_t*>(whole.constData()), 296);
        QVERIFY(out.isEmpty());
        QVERIFY(!m.m_outputs.contains(12));
    }

    void groupNameReply()
    {
        MessageModel m("DSP-ZQV-12-V1.0.");
        // Filling the system data with 0x11 shows which bytes a reply touched: group 3's name
        // lives at bytes 88-103 of the 152.
        std::memset(&m.m_systemData, 0x11, sizeof m.m_systemData);
        reply(m, UserGroupNameBlock, QByteArray(20, 'n'), 3);
        // A 20-byte name is cut to its 16 bytes, and a reply for group 7 leaves all 152 bytes as
        // they were.
        reply(m, UserGroupNameBlock, QByteArray(4, 'z'), 7);
        const QByteArray sys(reinterpret_cast<const char*>(&m.m_systemData), 152);
        QCOMPARE(sys.mid(88, 16), QByteArray(16, 'n'));
        QCOMPARE(sys.left(88), QByteArray(88, 0x11));
        QCOMPARE(sys.mid(104), QByteArray(48, 0x11));
        reply(m, UserGroupNameBlock, QByteArray("ab"), 3);
        QCOMPARE(sys.mid(88, 16), QByteArray(16, 'n'));
        // A shorter name overwrites only its own two bytes; the rest of the earlier name stays.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&m.m_systemData) + 88, 4),
                 QByteArray("abnn"));
    }

    void groupNameIsCutBeforeAWholeCharacter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        // The name is UTF-8 cut to at most 16 bytes, never through a character, with the rest
        // zero-filled: an "é" at bytes 15-16 would cross the end, so only 15 bytes stay; six
        // three-byte characters are 18 bytes, so five (15 bytes) stay.
        QTest::newRow("twenty bytes") << QString(20, 'x') << QByteArray(16, 'x');
        QTest::newRow("two-byte character at 16")
            << QString(15, 'a') + QString::fromUtf8("é") << QByteArray(15, 'a') + QByteArray(1, 0);
        QTest::newRow("three-byte characters")
            << QString::fromUtf8("音效组名称六")
            << QString::fromUtf8("音效组名称").toUtf8() + QByteArray(1, 0);
        QTest::newRow("short") << QString("Bass") << QByteArray("Bass") + QByteArray(12, 0);
    }

    void groupNameIsCutBeforeAWholeCharacter()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        QTextCodec* previous = QTextCodec::codecForLocale();
        // The locale codec is UTF-8 only around the call and then restored, so the stored bytes
        // are the UTF-8 ones the rows expect whatever the machine's locale.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        MessageModel m("DSP-ZQV-12-V1.0.");
        std::memset(&m.m_systemData, 0x11, sizeof m.m_systemData);
        m.SetUserGroupName(UserGroup2, name);
        QTextCodec::setCodecForLocale(previous);
        const QByteArray sys(reinterpret_cast<const char*>(&m.m_systemData), 152);
        // Group 2's name occupies bytes 72-87; every byte outside stays 0x11.
        QCOMPARE(sys.mid(72, 16), stored);
        QCOMPARE(sys.left(72), QByteArray(72, 0x11));
        QCOMPARE(sys.mid(88), QByteArray(64, 0x11));
    }

    void diversionToScratchRecords()
    {
        MessageModel m("DSP-ZQV-12-V1.0.");
        // With storing turned off, output and input replies land in the single scratch records
        // m_output and m_input and raise their own signals, while the per-channel records stay
        // untouched.
        m.m_storeToMap = false;
        QSignalSpy live(&m, &MessageModel::sig_OutputData1ValueChange);
        QSignalSpy scratchOut(&m, &MessageModel::sig_ReceivedOutPutData);
        QSignalSpy scratchIn(&m, &MessageModel::sig_ReceivedInPutData);
        QByteArray out(296, 7), in(80, 9);
        m.slot_OutputMessageResponse(5, reinterpret_cast<const uint8_t*>(out.constData()), 296);
        m.slot_InputMessageResponse(1, reinterpret_cast<uint8_t*>(in.data()), 80);
        QVERIFY(live.isEmpty());
        QCOMPARE(m.m_outputs[5]->gain, uint16_t(0));
        QVERIFY(!m.m_inputs.contains(1));
        QCOMPARE(scratchOut.count(), 1);
        QCOMPARE(scratchOut.at(0).at(1).value<const output*>(), &m.m_output);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&m.m_output), 296), out);
        QCOMPARE(scratchIn.count(), 1);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&m.m_input), 80), in);
    }

    void defaultsRaiseTheChangeSignals()
    {
        MessageModel m("DSP-ZQV-12-V1.0.");
        QSignalSpy outs(&m, &MessageModel::sig_OutputData1ValueChange);
        QSignalSpy ins(&m, &MessageModel::sig_InPutDataValueChange);
        QSignalSpy s1(&m, &MessageModel::sig_SystemData1ValueChange);
        QSignalSpy s2(&m, &MessageModel::sig_SystemData2ValueChange);
        QSignalSpy s4(&m, &MessageModel::sig_SystemData4ValueChange);
        QSignalSpy s5(&m, &MessageModel::sig_SystemData5ValueChange);
        // Loading the defaults raises one change per output and input channel, twelve of each, and
        // exactly one each for system blocks 1, 2, 4 and 5.
        m.LoadDefaultData();
        QCOMPARE(outs.count(), 12);
        QCOMPARE(ins.count(), 12);
        QCOMPARE(s1.count() + s2.count() + s4.count() + s5.count(), 4);
        QVERIFY(s1.count() == 1 && s2.count() == 1 && s4.count() == 1 && s5.count() == 1);
        QCOMPARE(m.m_systemData.outSpktype[11], uint8_t(23));
        QCOMPARE(m.m_systemData.Sourbit, uint8_t(0x7F));
        QCOMPARE(m.m_systemData.HighVOL, uint8_t(100));
        const output def = DeviceDefaults::outputRecord();
        for (int ch = 0; ch < 12; ++ch)
            QVERIFY(std::memcmp(m.m_outputs[uint8_t(ch)], &def, sizeof def) == 0);
        QCOMPARE(m.m_inputs.size(), 12);
        QCOMPARE(m.m_inputs[11]->mode, uint8_t(1));
    }

    void musicFileListUpdates()
    {
        MessageModel m("DSP-ZQV-12-V1.0.");
        QSignalSpy dirs(&m, &MessageModel::sig_MusicDirUpdate);
        QSignalSpy files(&m, &MessageModel::sig_MusicFileUpdate);
        // The first entry of a folder not yet known is reported as a new folder, not as a file.
        reply(m, LightDataBlock, entryReply(4, 1, "Pop", "one"));
        QCOMPARE(dirs.count(), 1);
        QCOMPARE(dirs.at(0).at(0).toString(), QString("Pop"));
        QVERIFY(files.isEmpty());
        reply(m, LightDataBlock, entryReply(4, 2, "Pop", "two"));
        QCOMPARE(files.count(), 1);
        QCOMPARE(files.at(0).at(0).toInt(), 2);
        QCOMPARE(files.at(0).at(1).toString(), QString("two"));
        // A second entry with the same file id is not reported again; the cursor, the next file to
        // ask for, is already at 3.
        reply(m, LightDataBlock, entryReply(4, 2, "Pop", "two")); // same FileID
        QCOMPARE(files.count(), 1);
        QCOMPARE(m.m_fileCursor, uint16_t(3));
        // An entry for another file than the one asked for: file 3 is still missing, so
        // the list is neither complete nor saved, and file 3 is asked for again.
        reply(m, LightDataBlock, entryReply(4, 4, "Pop", "four"));
        QVERIFY(!m.m_fileListComplete);
        QCOMPARE(m.m_fileCursor, uint16_t(3));
        QVERIFY(!QFile::exists("ini.json"));
        // File 3 makes the list whole: the cursor reaches the total of 4 and the saved folder
        // holds four files, so file 4, which came out of order, was kept.
        reply(m, LightDataBlock, entryReply(4, 3, "Pop", "three"));
        QVERIFY(m.m_fileListComplete);
        QCOMPARE(m.m_fileCursor, uint16_t(4));
        const QJsonObject saved = Utility::readJsonFromFile("ini.json");
        QCOMPARE(saved.value("TotalID").toInt(), 4);
        QCOMPARE(saved.value("Files").toObject().value("Pop").toArray().size(), 4);
    }

    // A cache saved without every file is not taken as complete: the walk goes on from the
    // first missing file.
    void incompleteCacheIsCompleted()
    {
        QJsonArray held;
        // File 3 is missing from this cache, so loading it gives an incomplete list and a cursor
        // of 3.
        for (int id : {1, 2, 4})
            held.append(QJsonObject{{"FileID", id}, {"FileName", QString::number(id)}});
        Utility::saveJsonToFile("ini.json",
                                QJsonObject{{"TotalID", 4}, {"Files", QJsonObject{{"Pop", held}}}});
        MessageModel m("DSP-ZQV-12-V1.0.");
        QVERIFY(!m.m_fileListComplete);
        QCOMPARE(m.m_fileCursor, uint16_t(3));
    }

    void folderValueThatIsNoArray()
    {
        MessageModel m("DSP-ZQV-12-V1.0.");
        // Here the folder key already exists but holds an object; the entry is still reported as a
        // file and the folder ends up as an array of two.
        m.m_iniJson["Files"] = QJsonObject{{"Pop", QJsonObject{{"FileID", 9}}}};
        QSignalSpy files(&m, &MessageModel::sig_MusicFileUpdate);
        reply(m, LightDataBlock, entryReply(5, 1, "Pop", "one"));
        QCOMPARE(files.count(), 1);
        QCOMPARE(m.m_iniJson["Files"].toObject()["Pop"].toArray().size(), 2);
    }

    void relistAfterTenDisagreeingReplies()
    {
        QJsonArray held;
        for (int id = 1; id <= 57; ++id)
            held.append(QJsonObject{{"FileID", id}, {"FileName", QString::number(id)}});
        Utility::saveJsonToFile(
            "ini.json", QJsonObject{{"TotalID", 57}, {"Files", QJsonObject{{"Old", held}}}});
        MessageModel m("DSP-ZQV-12-V1.0.");
        // A cache that holds all 57 files loads as complete, with the cursor at the total.
        QVERIFY(m.m_fileListComplete);
        QCOMPARE(m.m_fileCursor, uint16_t(57));
        // A count that agrees with the cache resets nothing; nine disagreeing counts in a row are
        // tolerated and the tenth reopens the list.
        reply(m, LightDataBlock, statusReply(57, QByteArray(1, 0)));
        for (int i = 0; i < 9; ++i)
            reply(m, LightDataBlock, statusReply(60, QByteArray(1, 0)));
        QVERIFY(m.m_fileListComplete);
        reply(m, LightDataBlock, statusReply(60, QByteArray(1, 0)));
        QVERIFY(!m.m_fileListComplete);
        // The walk resumes at file 57 and the list is only whole again, and saved with the new
        // total of 60, once the last file arrives.
        for (uint16_t id : {57, 58, 59})
            reply(m, LightDataBlock, entryReply(60, id, "Old", QString::number(id)));
        QVERIFY(!m.m_fileListComplete);
        reply(m, LightDataBlock, entryReply(60, 60, "Old", "60"));
        QVERIFY(m.m_fileListComplete);
        QCOMPARE(Utility::readJsonFromFile("ini.json").value("TotalID").toInt(), 60);
    }

    void brokenFileListStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Text that is not JSON, a top-level array and a total of 0 all give an empty, incomplete
        // list that starts at file 1.
        QTest::newRow("not json") << QByteArray("{\"TotalID\": 5,");
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("cursor 0") << QByteArray("{\"TotalID\": 0}");
    }

    void brokenFileListStartsEmpty()
    {
        QFETCH(QByteArray, content);
        QFile f("ini.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        MessageModel m("DSP-ZQV-12-V1.0.");
        QVERIFY(!m.m_fileListComplete);
        QCOMPARE(m.m_fileCursor, uint16_t(1));
    }
};

QTEST_GUILESS_MAIN(TestResponses)
#include "tst_responses.moc"
