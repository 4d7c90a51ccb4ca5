#pragma once
// The devices a mapping run covers: the grouped device tree with a check box on every node.

#include "GUI.Devices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;

// Devices of the dialog's tree, valid while the dialog exists (not owning).
using TDeviceArray = std::vector<TDeviceItem*>;

class TfmSelectDevices : public TfmBaseDialogWithDevices {
public:
    explicit TfmSelectDevices(QWidget* owner = nullptr);

    // The ticked device nodes' devices in tree order; group nodes are not included.
    TDeviceArray GetCheckedDevices();
    void btMarkAllClick();
    // Refuses an empty choice.
    void CheckInput() override;

    QPushButton* btMarkAll;
};

namespace GUI::DeviceSelect {

// Asks which configured devices a run maps, with the device of Preselect ticked, else the
// group named PreselectGroup (the dialog by default; tests replace it). True for OK with copies
// of the ticked devices in Chosen, in tree order.
using TChooseDevices =
    std::function<bool(QWidget* owner, const TGUID& preselect, const std::string& preselectGroup,
                       std::vector<std::unique_ptr<TDeviceItem>>& chosen)>;
extern TChooseDevices ChooseDevices;

} // namespace GUI::DeviceSelect
