/*
 * Watches hidraw device nodes through a udev netlink monitor and turns node events into device
 * arrival and removal signals. registerForNotifications creates the udev context and monitor,
 * wraps the monitor's descriptor in a QSocketNotifier that calls readMonitor, and records the
 * nodes already present. m_nodes maps each node's system path to an interface name built from the
 * HID_ID and HID_UNIQ of its HID parent, so a removal is resolved by path alone. Handles owns both
 * udev references and drops them together.
 */
#include "DeviceNotifier.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QStringList>

#include <libudev.h>

namespace {
// This is the fixed last field of every interface name built here.
const char* const HidClassGuid = "{4d1e55b2-f16f-11cf-88cb-001111000030}";
const char* const NodeSubsystem = "hidraw";

QString property(udev_device* device, const char* name)
{
    // A missing property gives a null pointer, which becomes an empty string.
    return QString::fromUtf8(udev_device_get_property_value(device, name));
}

// HID_ID and HID_UNIQ of the HID device above a hidraw node.
void hidIdentity(udev_device* node, QString* hidId, QString* serial)
{
    // Without a HID parent, both outputs keep their empty values, and the name built from them is
    // then empty.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(node, "hid", nullptr);
    if (hid == nullptr)
        return;
    *hidId = property(hid, "HID_ID");
    *serial = property(hid, "HID_UNIQ");
}
} // namespace

struct DeviceNotifier::Handles
{
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;

    void release()
    {
        // Both pointers are set to null afterwards, so isRegistered becomes false and a later call
        // unrefs nothing.
        if (monitor != nullptr)
            udev_monitor_unref(monitor);
        if (context != nullptr)
            udev_unref(context);
        monitor = nullptr;
        context = nullptr;
    }
};

DeviceNotifier::DeviceNotifier(QObject* parent) : QObject(parent), m_handles(new Handles) {}

DeviceNotifier::~DeviceNotifier()
{
    // The notifier is deleted before the monitor whose descriptor it watches.
    delete m_socketNotifier;
    m_handles->release();
    delete m_handles;
}

bool DeviceNotifier::registerForNotifications()
{
    // A call after success does nothing. After a failure, release() has cleared the handles, so
    // the next call tries again.
    if (isRegistered())
        return true;
    m_handles->context = udev_new();
    if (m_handles->context != nullptr)
        m_handles->monitor = udev_monitor_new_from_netlink(m_handles->context, "udev");
    // A failed udev_new leaves monitor null, so this one check covers every failing step.
    if (m_handles->monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(m_handles->monitor, NodeSubsystem,
                                                        nullptr) < 0 ||
        udev_monitor_enable_receiving(m_handles->monitor) < 0) {
        qWarning() << "注册失败！";
        m_handles->release();
        return false;
    }
    m_socketNotifier =
        new QSocketNotifier(udev_monitor_get_fd(m_handles->monitor), QSocketNotifier::Read, this);
    connect(m_socketNotifier, &QSocketNotifier::activated, this, &DeviceNotifier::readMonitor);
    // Enumeration runs after the monitor is already receiving, so a node that appears meanwhile
    // may be reported by both. handleNodeEvent ignores an add for a path it has already recorded.
    enumeratePresent();
    qDebug() << "注册成功";
    return true;
}

bool DeviceNotifier::isRegistered() const
{
    return m_handles->monitor != nullptr;
}

QString DeviceNotifier::interfaceName(quint16 vid, quint16 pid, const QString& serial)
{
    // '#' separates the name's fields, so any '#' in the serial becomes '&'. For example, vid
    // 0x1a, pid 0x2b and serial "ab#c" give "\\?\HID#VID_001A&PID_002B#ab&c#" followed by the
    // class GUID. toUpper runs before the serial is inserted, so the serial keeps its case.
    QString safeSerial = serial;
    safeSerial.replace(QLatin1Char('#'), QLatin1Char('&'));
    return QStringLiteral("\\\\?\\HID#VID_%1&PID_%2#%3#%4")
        .arg(vid, 4, 16, QLatin1Char('0'))
        .arg(pid, 4, 16, QLatin1Char('0'))
        .toUpper()
        .arg(safeSerial, QLatin1String(HidClassGuid));
}

QString DeviceNotifier::interfaceNameFromHidId(const QString& hidId, const QString& serial)
{
    // For example, "0003:0000ABCD:00001234" gives vid 0xABCD and pid 0x1234. The first field is
    // not checked.
    const QStringList fields = hidId.split(QLatin1Char(':'));
    if (fields.size() != 3)
        return QString();
    bool vidOk = false;
    bool pidOk = false;
    const uint vid = fields.at(1).toUInt(&vidOk, 16);
    const uint pid = fields.at(2).toUInt(&pidOk, 16);
    // A field that parses but exceeds 16 bits, such as 00010000, is rejected.
    if (!vidOk || !pidOk || vid > 0xFFFF || pid > 0xFFFF)
        return QString();
    return interfaceName(quint16(vid), quint16(pid), serial);
}

void DeviceNotifier::handleNodeEvent(const QString& action, const QString& sysPath,
                                     const QString& hidId, const QString& serial)
{
    if (action == QLatin1String("add")) {
        const QString name = interfaceNameFromHidId(hidId, serial);
        if (name.isEmpty() || m_nodes.contains(sysPath))
            return;
        // key() returns an empty string when no path maps to this name, which means this is the
        // device's first node.
        const bool firstNode = m_nodes.key(name).isEmpty();
        m_nodes.insert(sysPath, name);
        if (firstNode)
            emit deviceArrived(name);
    } else if (action == QLatin1String("remove")) {
        // take() returns empty for an unknown path, so removing an unrecorded node emits nothing.
        // The signal waits until no other path maps to the name. Actions other than add and remove
        // are ignored.
        const QString name = m_nodes.take(sysPath);
        if (!name.isEmpty() && m_nodes.key(name).isEmpty())
            emit deviceRemoved(name);
    }
}

void DeviceNotifier::readMonitor()
{
    udev_device* device = udev_monitor_receive_device(m_handles->monitor);
    if (device == nullptr)
        return;
    QString hidId;
    QString serial;
    const QString action = QString::fromUtf8(udev_device_get_action(device));
    // Identity is read only for additions, because removals are looked up by path in m_nodes.
    if (action == QLatin1String("add"))
        hidIdentity(device, &hidId, &serial);
    handleNodeEvent(action, QString::fromUtf8(udev_device_get_syspath(device)), hidId, serial);
    udev_device_unref(device);
}

// Nodes present before registration, so that their removal is recognised.
void DeviceNotifier::enumeratePresent()
{
    udev_enumerate* enumerate = udev_enumerate_new(m_handles->context);
    if (enumerate == nullptr)
        return;
    udev_enumerate_add_match_subsystem(enumerate, NodeSubsystem);
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        const char* path = udev_list_entry_get_name(entry);
        udev_device* node = udev_device_new_from_syspath(m_handles->context, path);
        if (node == nullptr)
            continue;
        QString hidId;
        QString serial;
        hidIdentity(node, &hidId, &serial);
        const QString name = interfaceNameFromHidId(hidId, serial);
        // Nodes found here are recorded without emitting deviceArrived.
        if (!name.isEmpty())
            m_nodes.insert(QString::fromUtf8(path), name);
        udev_device_unref(node);
    }
    udev_enumerate_unref(enumerate);
}
