#pragma once
// The configured devices as a two-level tree: group nodes and ungrouped devices at the root,
// grouped devices under their group. The tree owns a copy of every device; the dialogs built
// on it decide what goes back to the global list.

#include "Common.MainData.h"
#include "GUI.BaseDialogWithButtons.h"

#include "Arborix.Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TArborixImageList;
class TArborixFitTree;
class TArborixStringTree;
class TBaseArborixTree;

namespace GUI::Devices {
// The user's row spacing (0 compact, 1 standard, 2 expanded); the main window keeps it.
inline int32_t TreeDensity = 1;
} // namespace GUI::Devices

class TGroupItem {
public:
    explicit TGroupItem(std::string name) : Name(std::move(name)) {}
    std::string Name;
};

enum TDeviceNodeKind : uint8_t { dnkGroup = 0, dnkDevice = 1 };

// The data of one node. Item is a TGroupItem or a TDeviceItem after Kind, owned by the node.
struct TDeviceNodeData {
    void* Item;
    TDeviceNodeKind Kind;
};

class TfmBaseDialogWithDevices : public TfmBaseDialogWithButtons {
public:
    explicit TfmBaseDialogWithDevices(QWidget* owner = nullptr);
    ~TfmBaseDialogWithDevices() override;

    // Sets the tree up and fills it with copies of the configured devices, in list order.
    void FormCreate();
    // Appends the device to its group node (found or made) or to the root; the node owns it.
    PArborixNode AddDeviceNode(std::unique_ptr<TDeviceItem> device);
    // The first group node of that name in tree order (case-sensitive), or nullptr.
    PArborixNode FindGroupNode(const std::string& name);
    // A new group node at the end of the root.
    PArborixNode CreateGroupNode(const std::string& name);
    // Selects, ticks and centres every device node of that GUID / group node of that name
    // (groups are expanded too).
    void SelectDeviceByGuid(const TGUID& guid);
    void SelectGroupByName(const std::string& name);

    // Node queries; nullptr and the root are neither group nor device.
    bool IsGroupNode(PArborixNode node);
    bool IsDeviceNode(PArborixNode node);
    TGroupItem* GetGroupItem(PArborixNode node);
    TDeviceItem* GetDeviceItem(PArborixNode node);
    PArborixNode FirstSelectedNode();
    // The selected nodes in tree order.
    std::vector<PArborixNode> GetSelectedNodes();
    bool HasSelection();
    bool SingleItemSelected();

    TArborixStringTree& Tree();

    // Tree events. Compare throws Exception "Unexpected column index %d" for a device column
    // outside 0..2 and "Unexpected node type" for a node that is neither kind; Free throws the
    // latter too.
    void stDevicesGetText(PArborixNode node, TColumnIndex column, std::string& text);
    int32_t stDevicesGetImageIndex(PArborixNode node, TColumnIndex column);
    int32_t stDevicesCompareNodes(PArborixNode node1, PArborixNode node2, TColumnIndex column,
                                  int32_t result);
    // 0 when a visible column's text starts with the typed text (any letter case), else 1.
    int32_t stDevicesIncrementalSearch(PArborixNode node, const std::string& text);
    void stDevicesFreeNode(PArborixNode node);
    void stDevicesStructureChange();

    TArborixFitTree* stDevices;

protected:
    TDeviceNodeData* nodeData(PArborixNode node);

private:
    // The pictures at the size the tree's scale asks for.
    void updateImages();
    std::unique_ptr<TArborixImageList> m_images;
};
