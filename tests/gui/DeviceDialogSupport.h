#pragma once
// Helpers of the device dialog tests: acting on the next modal window of a type, and the
// global device data and secret key folder set up and restored per test.

#include "Common.MainData.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DeviceDialogSupport {

// Calls Act with the next modal window of type T once it is shown (from its event loop).
template <class T> void WhenModal(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* window = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*window);
        }
    });
    timer->start(5);
}

// A device with a v2c switch (and a router when routerHost is set).
std::unique_ptr<TDeviceItem> MakeDevice(const std::string& name, const std::string& group,
                                        const std::string& switchHost,
                                        const std::string& routerHost = {});

// Empties the global device data and points the secret key at a private folder; both are
// restored (emptied) when it goes.
class TDeviceDataScope {
public:
    TDeviceDataScope();
    ~TDeviceDataScope();
    TDeviceDataScope(const TDeviceDataScope&) = delete;
    TDeviceDataScope& operator=(const TDeviceDataScope&) = delete;

    // Replaces the global device list with these devices, in order.
    void SetDevices(std::vector<std::unique_ptr<TDeviceItem>> devices);
    // (name, group) of every global device in list order.
    std::vector<std::pair<std::string, std::string>> DeviceNames() const;

    TestSupport::TTempDir Dir;

private:
    std::string m_keyFolder;
};

} // namespace DeviceDialogSupport
