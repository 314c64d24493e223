// The hid_* functions of the HID library that the link uses, served by the emulated processor.
#include "EmulatedProcessor.h"

#include <hidapi.h>

namespace {
// Every hid_* function below forwards to emu::EmulatedProcessor::instance(), so all handles the
// link opens reach the same processor state.
emu::EmulatedProcessor& processor()
{
    return emu::EmulatedProcessor::instance();
}
} // namespace

extern "C" {

// Reports success without setting anything up, so the link's start-up never fails under the
// emulation; hid_exit does the same on shutdown.
int HID_API_EXPORT HID_API_CALL hid_init(void)
{
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void)
{
    return 0;
}

// The serial number is ignored: the device is chosen by vendor and product id alone.
HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short vendor_id,
                                                 unsigned short product_id,
                                                 const wchar_t* /*serial_number*/)
{
    return processor().openDevice(vendor_id, product_id);
}

// A null handle is skipped here, so closeDevice is only ever given a real handle.
void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev)
{
    if (dev)
        processor().closeDevice(dev);
}

// Any nonzero nonblock value asks for non-blocking reads.
int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device* dev, int nonblock)
{
    return processor().setNonblocking(dev, nonblock != 0);
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    return processor().writeReport(dev, data, length);
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data,
                                                 size_t length, int milliseconds)
{
    return processor().readReport(dev, data, length, milliseconds);
}

// Calls readReport without a timeout argument, unlike hid_read_timeout, which passes the caller's
// milliseconds.
int HID_API_EXPORT HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    return processor().readReport(dev, data, length);
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return processor().productString(dev, string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device* dev, wchar_t* string,
                                                     size_t maxlen)
{
    return processor().serialNumber(dev, string, maxlen);
}

HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device* /*dev*/)
{
    return processor().lastError();
}

} // extern "C"
