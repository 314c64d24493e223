#ifndef DEVICENOTIFIER_H
#define DEVICENOTIFIER_H

#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Arrival and removal of HID devices, reported on the thread that owns the notifier.
// Each notice carries an interface name of the form
// "\\?\HID#VID_0483&PID_5750#<serial>#{4d1e55b2-f16f-11cf-88cb-001111000030}":
// split at '#', its second part names the vendor and product ids (upper-case hex).
class DeviceNotifier : public QObject
{
    Q_OBJECT
public:
    explicit DeviceNotifier(QObject* parent = nullptr);
    ~DeviceNotifier() override;

    // Starts listening; false (and a log line) when the system offers no notices.
    bool registerForNotifications();
    bool isRegistered() const;

    static QString interfaceName(quint16 vid, quint16 pid, const QString& serial);
    // The interface name for a HID_ID text "bbbb:vvvvvvvv:pppppppp"; empty when malformed.
    static QString interfaceNameFromHidId(const QString& hidId, const QString& serial);

    // One device node event: action "add" or "remove", the node's system path, and for
    // "add" the HID_ID and HID_UNIQ of its HID device. Several nodes of one device give
    // one arrival (the first) and one removal (the last).
    void handleNodeEvent(const QString& action, const QString& sysPath, const QString& hidId,
                         const QString& serial);

signals:
    void deviceArrived(const QString& interfaceName);
    void deviceRemoved(const QString& interfaceName);

private:
    void readMonitor();
    void enumeratePresent();

    struct Handles;
    Handles* m_handles = nullptr;
    QSocketNotifier* m_socketNotifier = nullptr;
    QHash<QString, QString> m_nodes; // system path -> interface name
};

#endif // DEVICENOTIFIER_H
