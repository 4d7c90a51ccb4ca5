#include "GUI.ListManager.h"

#include "Common.Lang.h"
#include "GUI.Common.Messages.h"
#include "GUI.Devices.h"
#include "GUI.DialogButtons.h"
#include "GUI.ListManagerEdit.h"
#include "GUI.Platform.Qt.h"
#include "GUI.TreeFit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

std::string translate(const std::string& text) {
    return Common::Lang::Language().Translate(text);
}

// Runs an editor of kind Editor for Item; the item changes only on OK.
template <class Editor, class Item> bool editWith(QWidget* owner, Item& item) {
    Editor editor(owner);
    editor.LoadFrom(item);
    if (editor.exec() != mrOK)
        return false;
    editor.SaveTo(item);
    return true;
}

template <class Item, class List> void copyItems(const List& source, TNamedGuidItemList& list) {
    list.clear();
    for (size_t i = 0; i < source.Count(); ++i) {
        auto copy = std::make_unique<Item>();
        source[i].AssignTo(*copy);
        list.push_back(std::move(copy));
    }
}

template <class Item, class List> void storeItems(const TNamedGuidItemList& list, List& target) {
    target.Clear();
    for (const auto& item : list) {
        auto copy = std::make_unique<Item>();
        item->AssignTo(*copy);
        target.Add(std::move(copy));
    }
}

} // namespace

void GUI::ListManager::ApplyTreeDensity(TArborixStringTree& tree) {
    tree.SetDensity(TArborixDensity(GUI::Devices::TreeDensity));
}

void GUI::ListManager::BindButton(QPushButton* button, QAction* action) {
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
}

// ---- Base manager ----

TfmBaseListManager::TfmBaseListManager(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    setObjectName("fmBaseListManager");
    setSizeGripEnabled(true);
    bpModalResult->OKButton()->setText("Save");
    auto* layout = new QHBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    stLists = new TArborixFitTree;
    stLists->setObjectName("stLists");
    stLists->setMinimumSize(400, 300);
    layout->addWidget(stLists, 1);
    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(12);
    const struct {
        QAction*& Action;
        QPushButton*& Button;
        const char* Caption;
        const char* ActionName;
        const char* ButtonName;
        void (TfmBaseListManager::*Execute)();
    } commands[] = {
        {acAddList, btnAdd, "Add...", "acAddList", "btnAdd", &TfmBaseListManager::acAddListExecute},
        {acEditList, btnEdit, "Edit...", "acEditList", "btnEdit",
         &TfmBaseListManager::acEditListExecute},
        {acDeleteList, btnDelete, "Delete", "acDeleteList", "btnDelete",
         &TfmBaseListManager::acDeleteListExecute},
        {acCloneList, btnClone, "Clone", "acCloneList", "btnClone",
         &TfmBaseListManager::acCloneListExecute},
    };
    for (const auto& command : commands) {
        QAction* action = new QAction(command.Caption, this);
        action->setObjectName(command.ActionName);
        QPushButton* button = new QPushButton(command.Caption);
        button->setObjectName(command.ButtonName);
        button->setMinimumWidth(104);
        GUI::ListManager::BindButton(button, action);
        const auto execute = command.Execute;
        connect(action, &QAction::triggered, this, [this, execute] {
            GUI::Platform::Qt::Guarded([this, execute] {
                (this->*execute)();
                UpdateActions();
            });
        });
        side->addWidget(button);
        command.Action = action;
        command.Button = button;
    }
    side->addStretch();
    layout->addLayout(side);
}

TfmBaseListManager::~TfmBaseListManager() {
    Tree().Clear();
}

TArborixStringTree& TfmBaseListManager::Tree() {
    return stLists->Tree();
}

void TfmBaseListManager::FormCreate() {
    LoadItems(Items);
    TArborixStringTree& tree = Tree();
    GUI::ListManager::ApplyTreeDensity(tree);
    TArborixHeader& header = tree.Header();
    TArborixHeaderOptions options = header.Options();
    for (auto option : {hoVisible, hoColumnResize, hoDrag, hoShowSortGlyphs})
        options.Include(option);
    header.SetOptions(options);
    const struct {
        std::string Caption;
        int32_t Width;
    } columns[] = {{"Name", 240}, {GetKindName(), 80}, {"Used by", 80}};
    for (const auto& column : columns) {
        TArborixTreeColumn& added = header.Columns().Add();
        added.SetText(translate(column.Caption));
        added.SetWidth(column.Width);
    }
    TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
    for (auto option : {toFullRowSelect, toRightClickSelect, toSimpleDrawSelection})
        selection.Include(option);
    tree.SetSelectionOptions(selection);
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    paint.Include(toHideFocusRect);
    for (auto option : {toHideSelection, toShowTreeLines, toShowRoot, toShowButtons})
        paint.Exclude(option);
    tree.SetPaintOptions(paint);
    tree.OnGetText = [this](TBaseArborixTree*, PArborixNode node, TColumnIndex column, TVSTTextType,
                            std::string& text) { text = CellText(node->SiblingIndex, column); };
    tree.OnChange = [this](TBaseArborixTree*, PArborixNode) { UpdateActions(); };
    tree.OnNodeDblClick = [this](TBaseArborixTree*, const THitInfo&) {
        GUI::Platform::Qt::Guarded([this] {
            acEditListExecute();
            UpdateActions();
        });
    };
    RefreshList(false);
}

std::string TfmBaseListManager::CellText(size_t index, int32_t column) const {
    if (index >= Items.size())
        return {};
    const TNamedGuidItem& item = *Items[index];
    switch (column) {
    case 0:
        return item.Name;
    case 1:
        return GetSummary(item);
    case 2:
        return std::to_string(CountUsers(item));
    default:
        return {};
    }
}

void TfmBaseListManager::RefreshList(bool selectLast) {
    TArborixStringTree& tree = Tree();
    tree.Clear();
    tree.SetRootNodeCount(uint32_t(Items.size()));
    if (selectLast) {
        if (PArborixNode last = tree.GetLast()) {
            tree.SetSelected(last, true);
            tree.SetFocusedNode(last);
        }
    }
    UpdateActions();
}

TNamedGuidItem* TfmBaseListManager::SelectedItem() {
    PArborixNode node = Tree().GetFirstSelected();
    if (!node || node->SiblingIndex >= Items.size())
        return nullptr;
    return Items[node->SiblingIndex].get();
}

int32_t TfmBaseListManager::CountUsers(const TNamedGuidItem& item) const {
    const TDeviceList& devices = Common::MainData::MainData().Devices;
    int32_t count = 0;
    for (size_t i = 0; i < devices.Count(); ++i) {
        if (GetLinkGuid(devices[i]) == item.Guid)
            ++count;
    }
    return count;
}

void TfmBaseListManager::SaveLists() {
    StoreItems(Items);
}

void TfmBaseListManager::acAddListExecute() {
    std::unique_ptr<TNamedGuidItem> item = CreateItem();
    if (!EditItem(*item))
        return;
    Items.push_back(std::move(item));
    RefreshList(true);
}

void TfmBaseListManager::acEditListExecute() {
    PArborixNode node = Tree().GetFirstSelected();
    if (!node || node->SiblingIndex >= Items.size())
        return;
    if (EditItem(*Items[node->SiblingIndex]))
        Tree().InvalidateNode(node);
}

void TfmBaseListManager::acCloneListExecute() {
    TNamedGuidItem* selected = SelectedItem();
    if (!selected)
        return;
    std::unique_ptr<TNamedGuidItem> copy = CreateItem();
    selected->AssignTo(*copy);
    copy->Guid = Guid::NewGuid();
    copy->Name = General::Lang::Format(translate("Copy of %s"), {selected->Name});
    Items.push_back(std::move(copy));
    RefreshList(true);
}

void TfmBaseListManager::acDeleteListExecute() {
    TNamedGuidItem* selected = SelectedItem();
    if (!selected)
        return;
    const int32_t users = CountUsers(*selected);
    const bool confirmed =
        users < 1
            ? GUI::Common::ConfirmDeleteFmt(translate("Delete \"%s\"?"), {selected->Name})
            : GUI::Common::ConfirmDeleteFmt(GetDeleteText(users), {selected->Name, int64_t(users)});
    if (!confirmed)
        return;
    // The item is freed only after the tree forgot its node.
    std::unique_ptr<TNamedGuidItem> removed;
    for (auto it = Items.begin(); it != Items.end(); ++it) {
        if (it->get() == selected) {
            removed = std::move(*it);
            Items.erase(it);
            break;
        }
    }
    RefreshList(false);
}

void TfmBaseListManager::UpdateActions() {
    // The tree selects one node at most.
    const bool one = Tree().GetFirstSelected() != nullptr;
    acEditList->setEnabled(one);
    acCloneList->setEnabled(one);
    acDeleteList->setEnabled(one);
}

// ---- Ignored ports ----

TfmIgnoredPortsManager::TfmIgnoredPortsManager(QWidget* owner) : TfmBaseListManager(owner) {
    setObjectName("fmIgnoredPortsManager");
    setWindowTitle("Ignored Ports");
    FormCreate();
}

std::string TfmIgnoredPortsManager::GetSummary(const TNamedGuidItem& item) const {
    const auto* ports = dynamic_cast<const TIgnoredPortsItem*>(&item);
    return std::to_string(ports ? ports->GetMaskCount() : 0);
}

std::unique_ptr<TNamedGuidItem> TfmIgnoredPortsManager::CreateItem() const {
    return std::make_unique<TIgnoredPortsItem>();
}

bool TfmIgnoredPortsManager::EditItem(TNamedGuidItem& item) {
    return editWith<TfmIgnoredPortsEdit>(this, dynamic_cast<TIgnoredPortsItem&>(item));
}

void TfmIgnoredPortsManager::LoadItems(TNamedGuidItemList& list) const {
    copyItems<TIgnoredPortsItem>(Common::MainData::MainData().IgnoredPorts, list);
}

void TfmIgnoredPortsManager::StoreItems(const TNamedGuidItemList& list) const {
    storeItems<TIgnoredPortsItem>(list, Common::MainData::MainData().IgnoredPorts);
}

std::string TfmIgnoredPortsManager::GetDeleteText(int32_t count) const {
    return Common::Lang::Language().TranslatePlural(
        "Delete \"%s\"? %d device will stop ignoring these ports.",
        "Delete \"%s\"? %d devices will stop ignoring these ports.", count);
}

// ---- Scan ranges ----

TfmScanRangesManager::TfmScanRangesManager(QWidget* owner) : TfmBaseListManager(owner) {
    setObjectName("fmScanRangesManager");
    setWindowTitle("Scan Ranges");
    FormCreate();
}

std::string TfmScanRangesManager::GetSummary(const TNamedGuidItem& item) const {
    const auto* ranges = dynamic_cast<const TScanRangesItem*>(&item);
    return std::to_string(ranges ? ranges->Ranges.size() : 0);
}

std::unique_ptr<TNamedGuidItem> TfmScanRangesManager::CreateItem() const {
    return std::make_unique<TScanRangesItem>();
}

bool TfmScanRangesManager::EditItem(TNamedGuidItem& item) {
    return editWith<TfmScanRangesEdit>(this, dynamic_cast<TScanRangesItem&>(item));
}

void TfmScanRangesManager::LoadItems(TNamedGuidItemList& list) const {
    copyItems<TScanRangesItem>(Common::MainData::MainData().ScanRanges, list);
}

void TfmScanRangesManager::StoreItems(const TNamedGuidItemList& list) const {
    storeItems<TScanRangesItem>(list, Common::MainData::MainData().ScanRanges);
}

std::string TfmScanRangesManager::GetDeleteText(int32_t count) const {
    return Common::Lang::Language().TranslatePlural(
        "Delete \"%s\"? %d device will ask for ranges again.",
        "Delete \"%s\"? %d devices will ask for ranges again.", count);
}
