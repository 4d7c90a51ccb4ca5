/*
 * Fills a tree control with copies of the configured devices and answers the tree's callbacks for
 * text, pictures, sorting, type-ahead search and freeing. A node's record pairs an untyped item
 * pointer with a kind, and the typed getters check that kind before they cast. Construction sets
 * the record size, hooks up the callbacks and only then appends nodes, making a group node when
 * its name first turns up. The nodes own their items and release them through a callback into this
 * object, so the tree has to be emptied while this object is still whole.
 */
#include "GUI.Devices.h"

#include "Arborix.ImageList.h"
#include "Arborix.Platform.Qt.h"
#include "GUI.AppStart.h"
#include "GUI.DataMod.h"
#include "GUI.DialogBase.h"
#include "GUI.PixelDensity.h"
#include "GUI.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "GUI.TreeImages.h"
#include "General.Lang.h"
#include "NaturalCompare.h"

#include <QVBoxLayout>

#include <cstring>

using GUI::AppStart::Translate;

TfmBaseDialogWithDevices::TfmBaseDialogWithDevices(QWidget* owner)
    : TfmBaseDialogWithButtons(owner) {
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    stDevices = new TArborixFitTree(ClientArea);
    stDevices->setObjectName("stDevices");
    layout->addWidget(stDevices);
    try {
        // A constructor that throws never reaches its own destructor, so the Clear() there would
        // be skipped; the handler repeats it before passing the exception on.
        FormCreate();
    } catch (...) {
        // The nodes are freed while this part of the dialog still exists.
        Tree().Clear();
        throw;
    }
}

// The tree widget itself is deleted later, by Qt's parent-child clean-up. By then this class's
// part of the object is gone, and OnFreeNode, which captured this, could no longer be called.
TfmBaseDialogWithDevices::~TfmBaseDialogWithDevices() {
    // The nodes free their items while the tree still knows how.
    Tree().Clear();
}

void TfmBaseDialogWithDevices::updateImages() {
    GUI::TreeImages::UpdateCommonImages(Tree(), m_images);
}

TArborixStringTree& TfmBaseDialogWithDevices::Tree() {
    return stDevices->Tree();
}

TDeviceNodeData* TfmBaseDialogWithDevices::nodeData(PArborixNode node) {
    // Null and the root give nullptr, which IsGroupNode, IsDeviceNode and stDevicesFreeNode test
    // before they read the record.
    if (!node || node == Tree().RootNode())
        return nullptr;
    // The cast holds only because FormCreate reserved sizeof(TDeviceNodeData) for each node.
    return static_cast<TDeviceNodeData*>(Tree().GetNodeData(node));
}

void TfmBaseDialogWithDevices::FormCreate() {
    TArborixStringTree& tree = Tree();
    tree.SetDensity(TArborixDensity(GUI::Devices::TreeDensity));
    // Has to come before the first AppendChild: the nodes added further down are read and written
    // as TDeviceNodeData.
    tree.SetNodeDataSize(int32_t(sizeof(TDeviceNodeData)));
    TArborixHeader& header = tree.Header();
    // The option sets are changed in a local copy and take effect only when handed back through
    // the setter; the paint and selection options below work the same way.
    TArborixHeaderOptions headerOptions = header.Options();
    headerOptions.Include(hoAutoResize);
    headerOptions.Include(hoVisible);
    headerOptions.Include(hoHeaderClickAutoSort);
    header.SetOptions(headerOptions);
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    // Only the starting state: stDevicesStructureChange switches toShowRoot on again once a group
    // stands at the root.
    paint.Exclude(toShowRoot);
    paint.Exclude(toShowTreeLines);
    tree.SetPaintOptions(paint);
    TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
    selection.Include(toMultiSelect);
    selection.Include(toSiblingSelectConstraint);
    tree.SetSelectionOptions(selection);
    tree.SetIncrementalSearch(isAll);
    tree.IncrementalSearchStart = ssAlwaysStartOver;
    // The order of this table fixes the column numbers that stDevicesGetText and
    // stDevicesCompareNodes switch on: 0 name, 1 switch, 2 router. The widths are for 96 dpi; at
    // 144 dpi the scale is 1.5 and the first column starts at 369 pixels instead of 246.
    const struct {
        const char* Caption;
        int32_t Width;
    } columns[] = {{"Name", 246}, {"Switch hostname", 120}, {"Router hostname", 120}};
    for (const auto& column : columns) {
        TArborixTreeColumn& added = header.Columns().Add();
        added.SetText(Translate(column.Caption));
        added.SetWidth(GUI::DialogBase::Scale(column.Width, this));
    }
    header.SetAutoSizeIndex(0);
    // The shared pictures: 0 group, 1 complete device, 3 incomplete one.
    updateImages();
    // The pictures depend on the pixel density, so they are built again whenever it changes.
    GUI::PixelDensity::OnChange(this, this, [this](int32_t) { updateImages(); });

    tree.OnGetText = [this](TBaseArborixTree*, PArborixNode node, TColumnIndex column, TVSTTextType,
                            std::string& text) { stDevicesGetText(node, column, text); };
    tree.OnGetImageIndex = [this](TBaseArborixTree*, PArborixNode node, TArborixImageKind kind,
                                  TColumnIndex column, bool&, int32_t& index) {
        // For the other picture kinds, index keeps the value the tree passed in.
        if (kind == ikNormal || kind == ikSelected)
            index = stDevicesGetImageIndex(node, column);
    };
    tree.OnCompareNodes = [this](TBaseArborixTree*, PArborixNode node1, PArborixNode node2,
                                 TColumnIndex column, int32_t& result) {
        // The incoming result is handed through because the comparison returns it unchanged in the
        // cases where it has no order of its own to give.
        result = stDevicesCompareNodes(node1, node2, column, result);
    };
    tree.OnIncrementalSearch = [this](TBaseArborixTree*, PArborixNode node, const std::string& text,
                                      int32_t& result) {
        result = stDevicesIncrementalSearch(node, text);
    };
    tree.OnFreeNode = [this](TBaseArborixTree*, PArborixNode node) { stDevicesFreeNode(node); };
    tree.OnStructureChange = [this](TBaseArborixTree*, PArborixNode, TChangeReason) {
        stDevicesStructureChange();
    };

    // The whole fill is one update; the pairs inside AddDeviceNode and CreateGroupNode nest in it.
    tree.BeginUpdate();
    const TDeviceList& devices = Common::MainData::MainData().Devices;
    for (size_t i = 0; i < devices.Count(); ++i) {
        // Each node gets its own copy, so changes made to a node's device do not reach the global
        // list.
        auto copy = std::make_unique<TDeviceItem>();
        devices[i].AssignTo(*copy);
        AddDeviceNode(std::move(copy));
    }
    tree.EndUpdate();
    // Called directly as well, so the root display is settled even when the device list is empty
    // and no node was added.
    stDevicesStructureChange();
}

PArborixNode TfmBaseDialogWithDevices::AddDeviceNode(std::unique_ptr<TDeviceItem> device) {
    TArborixStringTree& tree = Tree();
    // Dropping the sort column keeps the new node where it is appended; stDevicesCompareNodes then
    // leaves the order alone.
    tree.Header().SetSortColumn(NoColumn);
    PArborixNode parent = tree.RootNode();
    if (!device->Group.empty()) {
        parent = FindGroupNode(device->Group);
        if (!parent)
            parent = CreateGroupNode(device->Group);
    }
    // Inside an update, so nothing reads the node before its kind is set.
    tree.BeginUpdate();
    // The parent is settled first, so if making the group throws, the device still belongs to the
    // unique_ptr. AppendChild takes over the bare pointer, which is later read back as Item. Kind
    // has to be set right after it, because the getters and stDevicesFreeNode choose the type to
    // cast to by Kind alone.
    PArborixNode node = tree.AppendChild(parent, device.release());
    nodeData(node)->Kind = dnkDevice;
    tree.EndUpdate();
    return node;
}

PArborixNode TfmBaseDialogWithDevices::FindGroupNode(const std::string& name) {
    TArborixStringTree& tree = Tree();
    // Only the root level is searched, because CreateGroupNode puts groups nowhere else. An
    // ungrouped device called "Lab" does not match a group "Lab", since GetGroupItem gives nullptr
    // for it.
    for (PArborixNode node = tree.GetFirstChild(tree.RootNode()); node;
         node = tree.GetNextSibling(node))
        if (TGroupItem* group = GetGroupItem(node); group && group->Name == name)
            return node;
    return nullptr;
}

PArborixNode TfmBaseDialogWithDevices::CreateGroupNode(const std::string& name) {
    TArborixStringTree& tree = Tree();
    tree.BeginUpdate();
    PArborixNode node =
        tree.AppendChild(tree.RootNode(), std::make_unique<TGroupItem>(name).release());
    nodeData(node)->Kind = dnkGroup;
    tree.EndUpdate();
    return node;
}

void TfmBaseDialogWithDevices::SelectDeviceByGuid(const TGUID& guid) {
    TArborixStringTree& tree = Tree();
    // Walks nodes at both levels and goes on after a match. Nodes selected earlier are not
    // deselected here; a caller that wants only this device selected has to clear the selection
    // first.
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        TDeviceItem* device = GetDeviceItem(node);
        if (!device || device->Guid != guid)
            continue;
        tree.SetSelected(node, true);
        tree.SetCheckState(node, csCheckedNormal);
        tree.ScrollIntoView(node, true, false);
    }
}

void TfmBaseDialogWithDevices::SelectGroupByName(const std::string& name) {
    TArborixStringTree& tree = Tree();
    for (PArborixNode node = tree.GetFirstChild(tree.RootNode()); node;
         node = tree.GetNextSibling(node)) {
        TGroupItem* group = GetGroupItem(node);
        if (!group || group->Name != name)
            continue;
        tree.SetSelected(node, true);
        tree.SetExpanded(node, true);
        tree.SetCheckState(node, csCheckedNormal);
        tree.ScrollIntoView(node, true, false);
    }
}

// Tests Item as well as Kind: stDevicesFreeNode sets Item to null, so a node whose item is already
// freed counts as neither group nor device.
bool TfmBaseDialogWithDevices::IsGroupNode(PArborixNode node) {
    const TDeviceNodeData* data = nodeData(node);
    return data && data->Item && data->Kind == dnkGroup;
}

bool TfmBaseDialogWithDevices::IsDeviceNode(PArborixNode node) {
    const TDeviceNodeData* data = nodeData(node);
    return data && data->Item && data->Kind == dnkDevice;
}

TGroupItem* TfmBaseDialogWithDevices::GetGroupItem(PArborixNode node) {
    // Item is a void pointer, so the compiler cannot check this cast; the Kind test in IsGroupNode
    // is what vouches for the type.
    return IsGroupNode(node) ? static_cast<TGroupItem*>(nodeData(node)->Item) : nullptr;
}

TDeviceItem* TfmBaseDialogWithDevices::GetDeviceItem(PArborixNode node) {
    return IsDeviceNode(node) ? static_cast<TDeviceItem*>(nodeData(node)->Item) : nullptr;
}

// The selection queries read the nodes' flags: selection handlers run before the tree's own
// count and list of selected nodes catch up.
PArborixNode TfmBaseDialogWithDevices::FirstSelectedNode() {
    TArborixStringTree& tree = Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node))
        if (tree.Selected(node))
            return node;
    return nullptr;
}

std::vector<PArborixNode> TfmBaseDialogWithDevices::GetSelectedNodes() {
    std::vector<PArborixNode> nodes;
    TArborixStringTree& tree = Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node))
        if (tree.Selected(node))
            nodes.push_back(node);
    return nodes;
}

bool TfmBaseDialogWithDevices::HasSelection() {
    return FirstSelectedNode() != nullptr;
}

bool TfmBaseDialogWithDevices::SingleItemSelected() {
    // Groups count like devices, so a true result does not promise that GetDeviceItem gives a
    // device for the selected node.
    return GetSelectedNodes().size() == 1;
}

void TfmBaseDialogWithDevices::stDevicesGetText(PArborixNode node, TColumnIndex column,
                                                std::string& text) {
    // Groups show text in column 0 only. For a node that is neither kind, text stays as the caller
    // passed it.
    if (TGroupItem* group = GetGroupItem(node)) {
        text = column == 0 ? group->Name : std::string();
    } else if (TDeviceItem* device = GetDeviceItem(node)) {
        switch (column) {
        case 0:
            text = device->Name;
            break;
        case 1:
            text = device->Switch.HostName;
            break;
        case 2:
            text = device->Router.HostName;
            break;
        default:
            text.clear();
            break;
        }
    }
}

int32_t TfmBaseDialogWithDevices::stDevicesGetImageIndex(PArborixNode node, TColumnIndex column) {
    if (column != 0)
        return -1;
    if (IsGroupNode(node))
        return 0;
    // The switch alone decides between the complete and the incomplete picture; the router data is
    // not looked at.
    if (TDeviceItem* device = GetDeviceItem(node))
        return device->Switch.IsValid() ? 1 : 3;
    return -1;
}

int32_t TfmBaseDialogWithDevices::stDevicesCompareNodes(PArborixNode node1, PArborixNode node2,
                                                        TColumnIndex column, int32_t result) {
    // The tree also sorts without a sort column; that keeps the order.
    if (column < 0)
        return result;
    TDeviceItem* device1 = GetDeviceItem(node1);
    TDeviceItem* device2 = GetDeviceItem(node2);
    // Two devices are compared by the text of the sorted column. Once a group is involved, only
    // the names in column 0 can be compared, as groups have no host names.
    if (device1 && device2) {
        switch (column) {
        case 0:
            return NaturalCompare::CompareNatural(device1->Name, device2->Name);
        case 1:
            return NaturalCompare::CompareNatural(device1->Switch.HostName,
                                                  device2->Switch.HostName);
        case 2:
            return NaturalCompare::CompareNatural(device1->Router.HostName,
                                                  device2->Router.HostName);
        default:
            throw Exception(General::Lang::Format("Unexpected column index %d", {column}));
        }
    }
    const auto nameOf = [this](PArborixNode node) -> std::string {
        if (TGroupItem* group = GetGroupItem(node))
            return group->Name;
        if (TDeviceItem* device = GetDeviceItem(node))
            return device->Name;
        throw Exception("Unexpected node type");
    };
    // Both names are fetched before the column is tested, so a node of neither kind raises the
    // exception in every sorted column, not just in column 0.
    const std::string name1 = nameOf(node1);
    const std::string name2 = nameOf(node2);
    // With a group on either side, the host name columns keep the result the tree passed in.
    if (column != 0)
        return result;
    return NaturalCompare::CompareNatural(name1, name2);
}

int32_t TfmBaseDialogWithDevices::stDevicesIncrementalSearch(PArborixNode node,
                                                             const std::string& text) {
    // Compared as QString, so that ignoring letter case also works for characters outside ASCII.
    const QString wanted = QString::fromStdString(text);
    TArborixTreeColumns& columns = Tree().Header().Columns();
    // Any visible column may match: typing "sw" finds a device named "Core" whose switch host name
    // is "SW-01". Hidden columns are skipped, so a match can be seen on screen.
    for (int32_t column = 0; column < columns.Count(); ++column) {
        if (!columns[column].Visible())
            continue;
        std::string cell;
        stDevicesGetText(node, column, cell);
        if (QString::fromStdString(cell).startsWith(wanted, Qt::CaseInsensitive))
            return 0;
    }
    return 1;
}

void TfmBaseDialogWithDevices::stDevicesFreeNode(PArborixNode node) {
    TDeviceNodeData* data = nodeData(node);
    if (!data || !data->Item)
        throw Exception("Unexpected node type");
    // The item is deleted through its real type; deleting a void pointer would not run the
    // destructor of the strings inside.
    if (data->Kind == dnkGroup) {
        std::unique_ptr<TGroupItem> freed(static_cast<TGroupItem*>(data->Item));
    } else if (data->Kind == dnkDevice) {
        std::unique_ptr<TDeviceItem> freed(static_cast<TDeviceItem*>(data->Item));
    } else {
        throw Exception("Unexpected node type");
    }
    // From here on the getters treat the node as empty, so a query that still arrives for it does
    // not touch the freed item.
    data->Item = nullptr;
}

void TfmBaseDialogWithDevices::stDevicesStructureChange() {
    TArborixStringTree& tree = Tree();
    bool anyGroup = false;
    // One group is enough, so the walk stops at the first. With three ungrouped devices toShowRoot
    // is off; adding a fourth that has a group turns it on.
    for (PArborixNode node = tree.GetFirstChild(tree.RootNode()); node && !anyGroup;
         node = tree.GetNextSibling(node))
        anyGroup = IsGroupNode(node);
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    if (anyGroup)
        paint.Include(toShowRoot);
    else
        paint.Exclude(toShowRoot);
    tree.SetPaintOptions(paint);
}
