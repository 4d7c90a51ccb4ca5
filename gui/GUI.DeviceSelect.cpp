#include "GUI.DeviceSelect.h"

#include "Arborix.Platform.Qt.h"
#include "Common.Lang.h"
#include "GUI.DialogButtons.h"
#include "GUI.TreeFit.h"
#include "GUI.Types.h"

#include <QPushButton>

namespace {

bool chooseWithDialog(QWidget* owner, const TGUID& preselect, const std::string& preselectGroup,
                      std::vector<std::unique_ptr<TDeviceItem>>& chosen) {
    TfmSelectDevices form(owner);
    if (preselect != TGUID())
        form.SelectDeviceByGuid(preselect);
    else if (!preselectGroup.empty())
        form.SelectGroupByName(preselectGroup);
    if (form.exec() != mrOK)
        return false;
    for (const TDeviceItem* device : form.GetCheckedDevices()) {
        auto copy = std::make_unique<TDeviceItem>();
        device->AssignTo(*copy);
        chosen.push_back(std::move(copy));
    }
    return true;
}

} // namespace

GUI::DeviceSelect::TChooseDevices GUI::DeviceSelect::ChooseDevices = chooseWithDialog;

TfmSelectDevices::TfmSelectDevices(QWidget* owner) : TfmBaseDialogWithDevices(owner) {
    setObjectName("fmSelectDevices");
    setWindowTitle("Select Devices");
    stDevices->setMinimumSize(616, 332);
    TArborixStringTree& tree = Tree();
    TArborixHeader& header = tree.Header();
    TArborixHeaderOptions options = header.Options();
    options.Exclude(hoAutoResize);
    header.SetOptions(options);
    header.SetAutoSizeIndex(NoColumn);
    const int32_t widths[] = {212, 120, 281};
    for (int32_t column = 0; column < 3 && column < header.Columns().Count(); ++column)
        header.Columns()[column].SetWidth(GUI::DialogBase::Scale(widths[column], this));
    tree.SetSelectionOptions(TArborixSelectionOptions{toDisableDrawSelection});
    TArborixMiscOptions misc = tree.TreeOptions.MiscOptions;
    misc.Include(toCheckSupport);
    tree.SetMiscOptions(misc);
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    paint.Include(toHideFocusRect);
    paint.Include(toAlwaysHideSelection);
    tree.SetPaintOptions(paint);
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node))
        tree.SetCheckType(node, ctCheckBox);
    // A group's box hands its new state to its devices; it does not follow them itself.
    tree.OnChecking = [this](TBaseArborixTree*, PArborixNode node, TCheckState& newState,
                             bool& allowed) {
        allowed = true;
        TArborixStringTree& tree = Tree();
        for (PArborixNode child = tree.GetFirstChild(node); child;
             child = tree.GetNextSibling(child))
            tree.SetCheckState(child, newState);
    };
    btMarkAll = bpModalResult->AddButton("Mark All/None");
    btMarkAll->setObjectName("btMarkAll");
    connect(btMarkAll, &QPushButton::clicked, this, [this] { btMarkAllClick(); });
}

TDeviceArray TfmSelectDevices::GetCheckedDevices() {
    TDeviceArray devices;
    TArborixStringTree& tree = Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        if (IsDeviceNode(node) && tree.CheckState(node) == csCheckedNormal)
            devices.push_back(GetDeviceItem(node));
    }
    return devices;
}

void TfmSelectDevices::btMarkAllClick() {
    Tree().ToggleAllChecks(false);
}

void TfmSelectDevices::CheckInput() {
    TfmBaseDialogWithDevices::CheckInput();
    if (GetCheckedDevices().empty())
        throw EInputFailed(
            Common::Lang::Language().Translate("At least one device must be ticked"));
}
