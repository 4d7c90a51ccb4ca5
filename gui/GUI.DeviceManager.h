#pragma once
// The device manager: the grouped device tree with add, edit, clone, delete, move, group and
// discovery. It works on copies; Save writes them back to the global device list.

#include "GUI.Devices.h"

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class TPopupMenu;

class TfmDeviceManager : public TfmBaseDialogWithDevices {
public:
    explicit TfmDeviceManager(QWidget* owner = nullptr);
    ~TfmDeviceManager() override;

    void acAddDeviceExecute();
    // A group node is renamed (its devices follow), a device node is edited.
    void acEditEntryExecute();
    void acDeleteEntryExecute();
    // "Copy of <name>" with the switch and router targets, without group or links, at the root.
    void acCloneDeviceExecute();
    // The extended discovery in multi-selection mode; found devices join their target group.
    void acDiscoverDevicesExecute();
    void acMoveUpExecute();
    void acMoveDownExecute();
    void acGroupDevicesExecute();
    // Moves the selected devices to the root; groups left without devices go.
    void acUngroupDevicesExecute();
    // Sets every action's enabled state from the selection.
    void UpdateActions();
    void stDevicesDblClick();
    // Rebuilds the "Open Switch" (applications without column placeholders) and "Open Router"
    // submenus and shows them for a single device with that host.
    void pmDevicesPopup();
    // Runs the item's application for the selected device's switch or router host; throws
    // Exception "Unexpected popup item" for an item of another menu.
    void MenuItemClick(QAction* item);

    // Shows the device editor on the device; true, with the edits copied back, on OK.
    bool EditDevice(TDeviceItem& device);
    void FillGroupNames(std::vector<std::string>& names);
    // Replaces the global device list with copies of the tree's devices in tree order.
    void SaveDevices();

    // Saves on OK; any other way of closing changes nothing.
    void done(int result) override;

    QAction* acAddDevice;
    QAction* acEditEntry;
    QAction* acDeleteEntry;
    QAction* acCloneDevice;
    QAction* acDiscoverDevices;
    QAction* acMoveUp;
    QAction* acMoveDown;
    QAction* acGroupDevices;
    QAction* acUngroupDevices;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnClone;
    QPushButton* btnDiscover;
    TPopupMenu* pmDevices;
    QMenu* pmiOpenSwitch;
    QMenu* pmiOpenRouter;

protected:
    // The first show widens the window, inside the work area, so that every column fits.
    void showEvent(QShowEvent* event) override;

private:
    QAction* newAction(const char* caption, const char* name, void (TfmDeviceManager::*execute)());
    PArborixNode singleSelectedDevice();
    // The name column's width takes the widest group or device name shown.
    void fitNames();

    bool m_widened = false;
};
