#include "GUI.DeviceManager.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.AppStart.h"
#include "GUI.Common.Messages.h"
#include "GUI.DeviceEdit.h"
#include "GUI.DialogBase.h"
#include "GUI.DialogButtons.h"
#include "GUI.Discovery.h"
#include "GUI.ExtApps.h"
#include "GUI.MessageBox.h"
#include "GUI.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "GUI.Types.h"

#include <QAction>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using GUI::AppStart::Translate;
using GUI::AppStart::TranslateFormat;

namespace {

// The widest the name column grows to fit a name (96-dpi pixels).
const int32_t kNameMaxWidth = 320;

} // namespace

TfmDeviceManager::TfmDeviceManager(QWidget* owner) : TfmBaseDialogWithDevices(owner) {
    setObjectName("fmDeviceManager");
    setWindowTitle("SNMP Device Manager");
    bpModalResult->OKButton()->setText("Save");

    auto* base = static_cast<QVBoxLayout*>(ClientArea->layout());
    base->removeWidget(stDevices);
    auto* row = new QHBoxLayout;
    row->setSpacing(GUI::DialogBase::Scale(12, this));
    base->addLayout(row);
    stDevices->setMinimumSize(GUI::DialogBase::Scale(489, this), GUI::DialogBase::Scale(412, this));
    row->addWidget(stDevices, 1);
    TArborixStringTree& tree = Tree();
    TArborixHeader& header = tree.Header();
    header.SetAutoSizeIndex(NoColumn);
    TArborixHeaderOptions headerOptions = header.Options();
    headerOptions.Exclude(hoAutoResize);
    header.SetOptions(headerOptions);
    const int32_t widths[] = {120, 188, 194};
    for (int32_t column = 0; column < 3; ++column)
        header.Columns()[column].SetWidth(GUI::DialogBase::Scale(widths[column], this));

    acAddDevice = newAction("Add...", "acAddDevice", &TfmDeviceManager::acAddDeviceExecute);
    acEditEntry = newAction("Edit...", "acEditEntry", &TfmDeviceManager::acEditEntryExecute);
    acDeleteEntry = newAction("Delete", "acDeleteEntry", &TfmDeviceManager::acDeleteEntryExecute);
    acCloneDevice = newAction("Clone", "acCloneDevice", &TfmDeviceManager::acCloneDeviceExecute);
    acDiscoverDevices =
        newAction("Discover...", "acDiscoverDevices", &TfmDeviceManager::acDiscoverDevicesExecute);
    acMoveUp = newAction("Move Up", "acMoveUp", &TfmDeviceManager::acMoveUpExecute);
    acMoveUp->setShortcut(QKeySequence("Ctrl+U"));
    acMoveDown = newAction("Move Down", "acMoveDown", &TfmDeviceManager::acMoveDownExecute);
    acMoveDown->setShortcut(QKeySequence("Ctrl+D"));
    acGroupDevices =
        newAction("Group...", "acGroupDevices", &TfmDeviceManager::acGroupDevicesExecute);
    acUngroupDevices =
        newAction("Ungroup", "acUngroupDevices", &TfmDeviceManager::acUngroupDevicesExecute);
    for (QAction* action : {acMoveUp, acMoveDown})
        addAction(action);

    auto* panel = new QVBoxLayout;
    panel->setSpacing(GUI::DialogBase::Scale(12, this));
    const auto addButton = [&](QAction* action, QPushButton*& button, const char* name) {
        button = new QPushButton(action->text(), ClientArea);
        button->setObjectName(name);
        button->setFixedWidth(GUI::DialogBase::Scale(104, this));
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
        panel->addWidget(button);
    };
    addButton(acAddDevice, btnAdd, "btnAdd");
    addButton(acEditEntry, btnEdit, "btnEdit");
    addButton(acDeleteEntry, btnDelete, "btnDelete");
    addButton(acCloneDevice, btnClone, "btnClone");
    addButton(acDiscoverDevices, btnDiscover, "btnDiscover");
    panel->addStretch(1);
    row->addLayout(panel);

    pmDevices = new TPopupMenu(this);
    pmDevices->setObjectName("pmDevices");
    pmDevices->addAction(acEditEntry);
    pmDevices->addAction(acDeleteEntry);
    pmDevices->addSeparator();
    pmDevices->addAction(acMoveUp);
    pmDevices->addAction(acMoveDown);
    pmDevices->addSeparator();
    pmDevices->addAction(acGroupDevices);
    pmDevices->addAction(acUngroupDevices);
    pmDevices->addSeparator();
    pmiOpenSwitch = pmDevices->addMenu("Open Switch");
    pmiOpenSwitch->setObjectName("pmiOpenSwitch");
    pmiOpenRouter = pmDevices->addMenu("Open Router");
    pmiOpenRouter->setObjectName("pmiOpenRouter");
    connect(pmDevices, &QMenu::aboutToShow, this,
            [this] { GUI::Platform::Qt::Guarded([this] { pmDevicesPopup(); }); });

    tree.OnGetPopupMenu = [this](TBaseArborixTree*, PArborixNode, TColumnIndex, TArborixPoint,
                                 bool&, TPopupMenu*& menu) { menu = pmDevices; };
    tree.OnNodeDblClick = [this](TBaseArborixTree*, const THitInfo&) {
        GUI::Platform::Qt::Guarded([this] { stDevicesDblClick(); });
    };
    tree.OnAddToSelection = [this](TBaseArborixTree*, PArborixNode) { UpdateActions(); };
    tree.OnRemoveFromSelection = [this](TBaseArborixTree*, PArborixNode) { UpdateActions(); };
    tree.OnStructureChange = [this](TBaseArborixTree*, PArborixNode, TChangeReason) {
        stDevicesStructureChange();
        UpdateActions();
    };
    fitNames();
    UpdateActions();
}

TfmDeviceManager::~TfmDeviceManager() {
    // The base frees the nodes after this part has gone.
    TArborixStringTree& tree = Tree();
    tree.OnAddToSelection = nullptr;
    tree.OnRemoveFromSelection = nullptr;
    tree.OnStructureChange = [this](TBaseArborixTree*, PArborixNode, TChangeReason) {
        stDevicesStructureChange();
    };
}

QAction* TfmDeviceManager::newAction(const char* caption, const char* name,
                                     void (TfmDeviceManager::*execute)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, execute] {
        GUI::Platform::Qt::Guarded([this, execute] { (this->*execute)(); });
        fitNames();
        UpdateActions();
    });
    return action;
}

PArborixNode TfmDeviceManager::singleSelectedDevice() {
    PArborixNode node = FirstSelectedNode();
    return SingleItemSelected() && IsDeviceNode(node) ? node : nullptr;
}

void TfmDeviceManager::showEvent(QShowEvent* event) {
    TfmBaseDialogWithDevices::showEvent(event);
    if (m_widened)
        return;
    m_widened = true;
    // Once the columns have their first fit and the tree its place.
    GUI::Types::QueueCall(this, [this] {
        layout()->activate();
        stDevices->WidenFormToFit();
    });
}

void TfmDeviceManager::fitNames() {
    TArborixStringTree& tree = Tree();
    std::vector<TArborixFitTree::TFitText> names;
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        if (const TGroupItem* group = GetGroupItem(node))
            names.push_back({group->Name, int32_t(tree.LevelOf(node))});
        else if (const TDeviceItem* device = GetDeviceItem(node))
            names.push_back({device->Name, int32_t(tree.LevelOf(node))});
    }
    stDevices->SetFitSamples(0, std::move(names), true, kNameMaxWidth);
}

void TfmDeviceManager::UpdateActions() {
    TArborixStringTree& tree = Tree();
    const bool single = SingleItemSelected();
    PArborixNode first = FirstSelectedNode();
    const std::vector<PArborixNode> selected = GetSelectedNodes();
    bool allDevices = !selected.empty();
    bool noneGrouped = true;
    bool allGrouped = true;
    for (PArborixNode node : selected) {
        TDeviceItem* device = GetDeviceItem(node);
        if (!device) {
            allDevices = false;
            break;
        }
        (device->Group.empty() ? allGrouped : noneGrouped) = false;
    }
    acEditEntry->setEnabled(single);
    acDeleteEntry->setEnabled(HasSelection());
    acCloneDevice->setEnabled(single && IsDeviceNode(first));
    acMoveUp->setEnabled(first && tree.GetPreviousSibling(first) && single);
    acMoveDown->setEnabled(first && tree.GetNextSibling(first) && single);
    acGroupDevices->setEnabled(allDevices && noneGrouped);
    acUngroupDevices->setEnabled(allDevices && allGrouped);
}

bool TfmDeviceManager::EditDevice(TDeviceItem& device) {
    TfmDeviceEdit editor(this);
    editor.edDeviceName->setText(QString::fromStdString(device.Name));
    editor.fmSwitchInfo->LoadFrom(device.Switch);
    editor.fmRouterInfo->LoadFrom(device.Router);
    editor.LoadLists(device.IgnoredPorts, device.ScanRanges);
    if (editor.exec() != QDialog::Accepted)
        return false;
    device.Name = editor.edDeviceName->text().toStdString();
    editor.fmSwitchInfo->SaveTo(device.Switch);
    editor.fmRouterInfo->SaveTo(device.Router);
    device.IgnoredPorts = editor.GetIgnoredPortsLink();
    device.ScanRanges = editor.GetScanRangesLink();
    return true;
}

void TfmDeviceManager::acAddDeviceExecute() {
    auto device = std::make_unique<TDeviceItem>();
    if (EditDevice(*device))
        AddDeviceNode(std::move(device));
}

void TfmDeviceManager::acEditEntryExecute() {
    PArborixNode node = FirstSelectedNode();
    TArborixStringTree& tree = Tree();
    if (TGroupItem* group = GetGroupItem(node)) {
        std::string name = group->Name;
        if (!GUI::MessageBox::InputValue(Translate("Rename Group"), Translate("Rename to:"), name,
                                         nullptr, true))
            return;
        group->Name = name;
        for (PArborixNode child = tree.GetFirstChild(node); child;
             child = tree.GetNextSibling(child))
            if (TDeviceItem* device = GetDeviceItem(child))
                device->Group = name;
        // The group's row is measured again, so its tooltip and fit follow the new name.
        tree.InvalidateNode(node);
        stDevices->viewport()->update();
    } else if (TDeviceItem* device = GetDeviceItem(node)) {
        if (EditDevice(*device))
            tree.InvalidateNode(node);
    }
}

void TfmDeviceManager::stDevicesDblClick() {
    if (singleSelectedDevice())
        acEditEntryExecute();
}

void TfmDeviceManager::acCloneDeviceExecute() {
    PArborixNode node = singleSelectedDevice();
    if (!node)
        return;
    const TDeviceItem& source = *GetDeviceItem(node);
    auto clone = std::make_unique<TDeviceItem>();
    clone->Name = TranslateFormat("Copy of %s", {source.Name});
    clone->Switch.Assign(source.Switch);
    clone->Router.Assign(source.Router);
    if (EditDevice(*clone))
        AddDeviceNode(std::move(clone));
}

void TfmDeviceManager::acDeleteEntryExecute() {
    if (!HasSelection())
        return;
    if (!GUI::Common::ConfirmDelete(Translate("OK to delete selected items?")))
        return;
    Tree().DeleteSelection();
}

void TfmDeviceManager::acDiscoverDevicesExecute() {
    std::vector<std::string> groups;
    FillGroupNames(groups);
    TDeviceList found;
    const auto extended = [](QWidget* owner) -> std::unique_ptr<TfmDiscovery> {
        return std::make_unique<TfmDiscoveryExtended>(owner);
    };
    // The main form owns the dialog, as it does when quick connect opens it.
    if (!TfmDiscovery::Execute(extended, false, found, groups, parentWidget()))
        return;
    for (size_t i = 0; i < found.Count(); ++i) {
        auto device = std::make_unique<TDeviceItem>();
        found[i].AssignTo(*device);
        AddDeviceNode(std::move(device));
    }
}

void TfmDeviceManager::acMoveUpExecute() {
    TArborixStringTree& tree = Tree();
    PArborixNode node = FirstSelectedNode();
    if (PArborixNode previous = node ? tree.GetPreviousSibling(node) : nullptr)
        tree.MoveTo(node, previous, amInsertBefore, false);
}

void TfmDeviceManager::acMoveDownExecute() {
    TArborixStringTree& tree = Tree();
    PArborixNode node = FirstSelectedNode();
    if (PArborixNode next = node ? tree.GetNextSibling(node) : nullptr)
        tree.MoveTo(node, next, amInsertAfter, false);
}

void TfmDeviceManager::FillGroupNames(std::vector<std::string>& names) {
    TArborixStringTree& tree = Tree();
    for (PArborixNode node = tree.GetFirstChild(tree.RootNode()); node;
         node = tree.GetNextSibling(node))
        if (TGroupItem* group = GetGroupItem(node))
            names.push_back(group->Name);
}

void TfmDeviceManager::acGroupDevicesExecute() {
    std::vector<std::string> names;
    FillGroupNames(names);
    QStringList items;
    for (const std::string& name : names)
        items << QString::fromStdString(name);
    bool ok = false;
    const std::string name =
        QInputDialog::getItem(this, QString::fromStdString(Translate("Group Devices")),
                              QString::fromStdString(Translate("Move devices to this group:")),
                              items, 0, true, &ok)
            .toStdString();
    if (!ok || name.empty())
        return;
    TArborixStringTree& tree = Tree();
    const std::vector<PArborixNode> selected = GetSelectedNodes();
    tree.BeginUpdate();
    PArborixNode group = FindGroupNode(name);
    if (!group)
        group = CreateGroupNode(name);
    for (PArborixNode node : selected) {
        if (TDeviceItem* device = GetDeviceItem(node)) {
            device->Group = name;
            tree.MoveTo(node, group, amAddChildFirst, false);
        }
    }
    tree.EndUpdate();
    tree.SetExpanded(group, true);
}

void TfmDeviceManager::acUngroupDevicesExecute() {
    TArborixStringTree& tree = Tree();
    const std::vector<PArborixNode> selected = GetSelectedNodes();
    tree.BeginUpdate();
    for (PArborixNode node : selected) {
        if (TDeviceItem* device = GetDeviceItem(node)) {
            device->Group.clear();
            tree.MoveTo(node, tree.RootNode(), amAddChildFirst, false);
        }
    }
    std::vector<PArborixNode> empty;
    for (PArborixNode node = tree.GetFirstChild(tree.RootNode()); node;
         node = tree.GetNextSibling(node))
        if (IsGroupNode(node) && tree.ChildCount(node) == 0)
            empty.push_back(node);
    for (PArborixNode node : empty)
        tree.DeleteNode(node);
    tree.EndUpdate();
}

void TfmDeviceManager::pmDevicesPopup() {
    PArborixNode node = singleSelectedDevice();
    const TDeviceItem* device = GetDeviceItem(node);
    pmiOpenSwitch->menuAction()->setVisible(device && !device->Switch.HostName.empty());
    pmiOpenRouter->menuAction()->setVisible(device && !device->Router.HostName.empty());
    pmiOpenSwitch->clear();
    pmiOpenRouter->clear();
    const TExtAppList& apps = GUI::ExtApps::ExtApps();
    for (size_t i = 0; i < apps.Count(); ++i) {
        const TExtAppItem& app = apps[i];
        for (QMenu* menu : {pmiOpenSwitch, pmiOpenRouter}) {
            if (menu == pmiOpenSwitch && app.HasColumnPlaceholders())
                continue;
            auto* item = new QAction(QString::fromStdString(Translate(app.Name)), menu);
            item->setData(int(i));
            connect(item, &QAction::triggered, this, [this, item] {
                GUI::Platform::Qt::Guarded([this, item] { MenuItemClick(item); });
            });
            menu->addAction(item);
        }
    }
}

void TfmDeviceManager::MenuItemClick(QAction* item) {
    PArborixNode node = singleSelectedDevice();
    const TDeviceItem* device = GetDeviceItem(node);
    std::string host;
    if (item->parent() == pmiOpenSwitch)
        host = device ? device->Switch.HostName : std::string();
    else if (item->parent() == pmiOpenRouter)
        host = device ? device->Router.HostName : std::string();
    else
        throw Exception("Unexpected popup item");
    const TExtAppList& apps = GUI::ExtApps::ExtApps();
    const int index = item->data().toInt();
    if (index < 0 || size_t(index) >= apps.Count())
        return;
    apps[size_t(index)].Run(host, {});
}

void TfmDeviceManager::SaveDevices() {
    TDeviceList& devices = Common::MainData::MainData().Devices;
    devices.Clear();
    TArborixStringTree& tree = Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        if (const TDeviceItem* device = GetDeviceItem(node)) {
            auto copy = std::make_unique<TDeviceItem>();
            device->AssignTo(*copy);
            devices.Add(std::move(copy));
        }
    }
}

void TfmDeviceManager::done(int result) {
    if (result == QDialog::Accepted)
        SaveDevices();
    TfmBaseDialogWithDevices::done(result);
}
