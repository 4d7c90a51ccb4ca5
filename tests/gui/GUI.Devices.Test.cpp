// The grouped device tree: building from the device list, node texts and images, sorting,
// searching, selection limits and restoring a choice.

#include "GUI.Devices.h"

#include "Arborix.ImageList.h"
#include "Arborix.Platform.Qt.h"
#include "DeviceDialogSupport.h"
#include "GUI.DataMod.h"
#include "GUI.DeviceManager.h"
#include "GUI.DeviceSelect.h"
#include "GUI.TreeFit.h"
#include "Glimra.ControlBase.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using DeviceDialogSupport::MakeDevice;
using DeviceDialogSupport::TDeviceDataScope;

// "Group[child,child]" and "device" per root node, in tree order.
std::string treeText(TfmBaseDialogWithDevices& dialog) {
    // Only root-level nodes are walked here; children appear inside the brackets of their group. A
    // root node without a group item is taken to be a device, so its device item is dereferenced
    // without a null check.
    TArborixStringTree& tree = dialog.Tree();
    std::string text;
    for (PArborixNode node = tree.GetFirstChild(tree.RootNode()); node;
         node = tree.GetNextSibling(node)) {
        if (!text.empty())
            text += " ";
        if (TGroupItem* group = dialog.GetGroupItem(node)) {
            text += group->Name + "[";
            // The first child gets no separator and later ones get a comma, so a group with one
            // device reads "lab[Edge]" and one with two reads "Lab[sw10,sw9]".
            for (PArborixNode child = tree.GetFirstChild(node); child;
                 child = tree.GetNextSibling(child))
                text += (child == tree.GetFirstChild(node) ? "" : ",") +
                        dialog.GetDeviceItem(child)->Name;
            text += "]";
        } else {
            text += dialog.GetDeviceItem(node)->Name;
        }
    }
    return text;
}

// GetFirst and GetNext go through the whole tree, so devices inside groups are found as well.
// Group nodes drop out because GetDeviceItem gives null for them. The first node with the name
// wins, and an unknown name gives nullptr, which the tests pass on unchecked; use names from
// labList().
PArborixNode deviceNode(TfmBaseDialogWithDevices& dialog, const std::string& name) {
    TArborixStringTree& tree = dialog.Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node))
        if (TDeviceItem* device = dialog.GetDeviceItem(node); device && device->Name == name)
            return node;
    return nullptr;
}

// The order matters to the tests. "sw10" comes first so that its group leads the tree and so that
// the unsorted order differs from the natural one, and "Core" must stay at index 1, where the copy
// check looks it up in the main data.
std::vector<std::unique_ptr<TDeviceItem>> labList() {
    std::vector<std::unique_ptr<TDeviceItem>> devices;
    devices.push_back(MakeDevice("sw10", "Lab", "10.0.0.10", "10.0.0.1"));
    devices.push_back(MakeDevice("Core", "", "10.0.0.2"));
    devices.push_back(MakeDevice("sw9", "Lab", "10.0.0.9"));
    devices.push_back(MakeDevice("Edge", "lab", "")); // another group: names are case-sensitive
    return devices;
}

} // namespace

TEST(DeviceTreeGui, GroupsGatherTheirDevicesWhereTheFirstOneStands) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    // The list has to be in place before the dialog is constructed, because the constructor fills
    // the tree from it.
    scope.SetDevices(labList());
    TfmBaseDialogWithDevices dialog;
    // Traced through the list: sw10 opens "Lab" at the first place, Core stands alone at root
    // level, sw9 joins the existing "Lab", and Edge opens "lab" as a third root node.
    EXPECT_EQ(treeText(dialog), "Lab[sw10,sw9] Core lab[Edge]");
    EXPECT_TRUE(dialog.Tree().TreeOptions.PaintOptions.Contains(toShowRoot));
    EXPECT_EQ(dialog.FindGroupNode("LAB"), nullptr);
    ASSERT_NE(dialog.FindGroupNode("lab"), nullptr);
    // The tree holds copies, GUIDs included.
    TDeviceItem* copy = dialog.GetDeviceItem(deviceNode(dialog, "Core"));
    // Different addresses but equal GUIDs: editing a node's item leaves the main list alone, while
    // the GUID still ties the copy to its source.
    EXPECT_NE(copy, &Common::MainData::MainData().Devices[1]);
    EXPECT_EQ(copy->Guid, Common::MainData::MainData().Devices[1].Guid);

    scope.SetDevices({});
    // A second dialog is built for the empty list. With no nodes the root lines are switched off
    // too, which is why the option is tested in both states.
    TfmBaseDialogWithDevices empty;
    EXPECT_FALSE(empty.Tree().TreeOptions.PaintOptions.Contains(toShowRoot));
    EXPECT_EQ(treeText(empty), "");
}

TEST(DeviceTreeGui, NodesShowTheirTextsImagesAndCompareNaturally) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    scope.SetDevices(labList());
    TfmBaseDialogWithDevices dialog;
    PArborixNode lab = dialog.FindGroupNode("Lab");
    PArborixNode sw10 = deviceNode(dialog, "sw10");
    PArborixNode sw9 = deviceNode(dialog, "sw9");
    PArborixNode core = deviceNode(dialog, "Core");
    PArborixNode edge = deviceNode(dialog, "Edge");
    // Column 0 is the name, column 1 the switch address and column 2 the router address. A group
    // fills only column 0. The image is 0 for a group, 1 for a device with a switch host and 3 for
    // one without.
    const struct {
        PArborixNode node;
        const char* texts[3];
        int32_t image;
    } nodes[] = {
        {lab, {"Lab", "", ""}, 0},
        {sw10, {"sw10", "10.0.0.10", "10.0.0.1"}, 1},
        {edge, {"Edge", "", ""}, 3}, // no switch host: incomplete
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.texts[0]);
        for (int32_t column = 0; column < 3; ++column) {
            // The starting value shows that the handler really writes an empty text for an empty
            // cell and does not just leave the string as it was.
            std::string text = "unset";
            dialog.stDevicesGetText(n.node, column, text);
            EXPECT_EQ(text, n.texts[column]);
        }
        EXPECT_EQ(dialog.stDevicesGetImageIndex(n.node, 0), n.image);
        EXPECT_EQ(dialog.stDevicesGetImageIndex(n.node, 1), -1);
    }
    const struct {
        PArborixNode a;
        PArborixNode b;
        TColumnIndex column;
        int32_t sign;
    } orders[] = {
        {sw9, sw10, 0, -1}, {sw10, sw9, 1, 1},  {sw10, core, 2, 1},
        {lab, core, 0, 1},  {core, lab, 0, -1}, {lab, sw9, 1, 7}, // other columns keep the order
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(std::to_string(o.column));
        const int32_t result = dialog.stDevicesCompareNodes(o.a, o.b, o.column, 7);
        if (o.sign == 7)
            EXPECT_EQ(result, 7);
        else
            EXPECT_EQ(result < 0 ? -1 : 1, o.sign);
    }
    // FAIL() returns from the test body, so the catch below sees only the exception of the call.
    // Column 3 is the first one past the three that can be compared.
    try {
        dialog.stDevicesCompareNodes(sw9, sw10, 3, 0);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Unexpected column index 3");
    }
    try {
        // The invisible root carries neither a group nor a device item, so it cannot be compared.
        dialog.stDevicesCompareNodes(sw9, dialog.Tree().RootNode(), 0, 0);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Unexpected node type");
    }

    const struct {
        PArborixNode node;
        const char* typed;
        bool match;
    } searches[] = {
        {sw10, "SW1", true}, {sw10, "10.0.0.1", true}, {sw10, "0.0", false},
        {lab, "la", true},   {core, "", true},         {edge, "x", false},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.typed);
        EXPECT_EQ(dialog.stDevicesIncrementalSearch(s.node, s.typed) == 0, s.match);
    }
}

TEST(DeviceTreeGui, ASelectionStaysUnderOneParentAndAChoiceIsRestored) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    scope.SetDevices(labList());
    TfmBaseDialogWithDevices dialog;
    TArborixStringTree& tree = dialog.Tree();
    PArborixNode sw9 = deviceNode(dialog, "sw9");
    PArborixNode sw10 = deviceNode(dialog, "sw10");
    // The first selected node sets the parent that later ones must share. Core sits at root level
    // and is dropped without an error, and sw10 then joins since it is also in "Lab". The result
    // comes in tree order, not in the order of selecting.
    tree.SetSelected(sw9, true);
    tree.SetSelected(deviceNode(dialog, "Core"), true); // another parent: refused
    tree.SetSelected(sw10, true);
    EXPECT_EQ(dialog.GetSelectedNodes(), (std::vector<PArborixNode>{sw10, sw9}));
    EXPECT_FALSE(dialog.SingleItemSelected());
    EXPECT_EQ(dialog.FirstSelectedNode(), sw10);

    tree.ClearSelection();
    // The GUID is read from the tree's copy, which is enough because copies keep the GUID of their
    // source.
    const TGUID guid = dialog.GetDeviceItem(sw9)->Guid;
    dialog.SelectDeviceByGuid(guid);
    EXPECT_EQ(dialog.GetSelectedNodes(), std::vector<PArborixNode>{sw9});
    // Restoring a device both selects it and ticks it, so the choice holds for trees used with
    // either kind of marking. Its neighbour stays unticked.
    EXPECT_EQ(tree.CheckState(sw9), csCheckedNormal);
    EXPECT_EQ(tree.CheckState(sw10), csUncheckedNormal);

    tree.ClearSelection();
    PArborixNode lab = dialog.FindGroupNode("lab");
    dialog.SelectGroupByName("lab");
    EXPECT_EQ(dialog.GetSelectedNodes(), std::vector<PArborixNode>{lab});
    EXPECT_TRUE(tree.Expanded(lab));
    EXPECT_EQ(tree.CheckState(lab), csCheckedNormal);
    EXPECT_TRUE(dialog.IsGroupNode(lab));
    EXPECT_FALSE(dialog.IsDeviceNode(lab));
    // Both questions accept nullptr and the root node and answer false, so a caller may ask about
    // a node it has not checked.
    EXPECT_FALSE(dialog.IsGroupNode(nullptr));
    EXPECT_FALSE(dialog.IsDeviceNode(tree.RootNode()));
}

TEST(DeviceTreeGui, BothDialogsTakeTheirPicturesAtTheTreesScale) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    TfmDeviceManager manager;
    TfmSelectDevices selection;
    // The list is spelled with the base type because the two dialogs have different classes and a
    // braced list of their addresses would have no common type.
    for (TfmBaseDialogWithDevices* dialog :
         std::initializer_list<TfmBaseDialogWithDevices*>{&manager, &selection}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        EXPECT_EQ(dialog->Tree().Images->Width(), 16);
        // The width follows 16 * ppi / 96: 144 gives 24 and 192 gives 32. Going back to 96 last
        // shows that the pictures shrink again as well.
        for (const auto& [ppi, size] : {std::pair{144, 24}, {192, 32}, {96, 16}}) {
            dialog->stDevices->SetPixelsPerInch(ppi);
            Glimra::ControlBase::SetPixelsPerInch(dialog, ppi);
            EXPECT_EQ(dialog->Tree().Images->Width(), size) << ppi;
            // Rescaling must keep the number of pictures, since nodes refer to them by index.
            EXPECT_EQ(dialog->Tree().Images->Count(), TdmDefault::ilCommon().Count());
        }
    }
}
