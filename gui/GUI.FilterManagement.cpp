/*
 * Lists the remembered filters in a tree and changes them in place. Each node carries a pointer to
 * its filter in m_list, which the text, picture, click and edit code reach through FilterOf. Edit
 * opens TfmFilterEditor on that filter; Delete takes the filters out of m_list first and their
 * nodes out of the tree after that. Selection events lead to UpdateActions, which enables the two
 * actions, and the buttons follow the actions.
 */
#include "GUI.FilterManagement.h"

#include "Arborix.ImageList.h"
#include "GUI.AppStart.h"
#include "GUI.Common.Messages.h"
#include "GUI.DialogButtons.h"
#include "GUI.FilterEditor.h"
#include "GUI.Filters.h"
#include "GUI.ListManager.h"
#include "GUI.MainView.h"
#include "GUI.PixelDensity.h"
#include "GUI.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "GUI.TreeImages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

const int32_t kSavedImage = 1;
const int32_t kRecentImage = 2;

} // namespace

TfmFilterManagement::TfmFilterManagement(QWidget* owner, TMRUFilterList& list)
    : TfmBaseDialog(owner), m_list(list) {
    setObjectName("fmFilterManagement");
    setWindowTitle("Filters");
    setSizeGripEnabled(true);
    auto* layout = new QHBoxLayout(this);
    stFilterList = new TArborixFitTree(this);
    stFilterList->setObjectName("stFilterList");
    stFilterList->setMinimumSize(GUI::DialogBase::Scale(496, this),
                                 GUI::DialogBase::Scale(267, this));
    layout->addWidget(stFilterList, 1);
    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons);

    acEdit = new QAction("Edit", this);
    acDelete = new QAction("Delete", this);
    connect(acEdit, &QAction::triggered, this, [this] { GUI::Platform::Qt::Guarded([this] { acEditExecute(); }); });
    connect(acDelete, &QAction::triggered, this,
            [this] { GUI::Platform::Qt::Guarded([this] { acDeleteExecute(); }); });
    // Ties a button to an action both ways: a click triggers the action, and a change of the
    // action is copied to the button's enabled state. UpdateActions therefore has to touch only
    // the actions.
    const auto button = [&](QAction* action, const char* name) {
        auto* result = new QPushButton(action->text(), this);
        result->setObjectName(name);
        result->setMinimumWidth(GUI::DialogBase::Scale(78, this));
        result->setAutoDefault(false);
        connect(result, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, result,
                [result, action] { result->setEnabled(action->isEnabled()); });
        buttons->addWidget(result);
        return result;
    };
    btEdit = button(acEdit, "btEdit");
    btDelete = button(acDelete, "btDelete");
    buttons->addStretch(1);
    setUpTree();
    UpdateActions();
}

TfmFilterManagement::~TfmFilterManagement() {
    // m_images is destroyed with the members, before the base class deletes the tree widget, so
    // the tree has to let go of the pictures first.
    Tree().SetImages(nullptr);
}

TArborixStringTree& TfmFilterManagement::Tree() {
    return stFilterList->Tree();
}

TMRUFilterItem* TfmFilterManagement::FilterOf(TArborixNode* node) {
    auto* data = static_cast<TMRUFilterItem**>(Tree().GetNodeData(node));
    return data ? *data : nullptr;
}

void TfmFilterManagement::setUpTree() {
    TArborixStringTree& tree = Tree();
    GUI::ListManager::ApplyTreeDensity(tree);
    tree.SetNodeDataSize(int32_t(sizeof(TMRUFilterItem*)));
    TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
    for (TArborixSelectionOption option :
         {toFullRowSelect, toMultiSelect, toRightClickSelect, toSimpleDrawSelection})
        selection.Include(option);
    tree.SetSelectionOptions(selection);
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    paint.Include(toHideFocusRect);
    paint.Exclude(toHideSelection);
    paint.Exclude(toShowRoot);
    paint.Exclude(toShowButtons);
    paint.Exclude(toShowTreeLines);
    tree.SetPaintOptions(paint);
    tree.Header().Columns().Add();
    tree.Header().SetAutoSizeIndex(0);
    TArborixHeaderOptions header = tree.Header().Options();
    header.Include(hoAutoResize);
    header.Exclude(hoVisible);
    tree.Header().SetOptions(header);

    // The shared pictures: 1 saved filter, 2 recent one.
    updateImages();
    GUI::PixelDensity::OnChange(this, this, [this](int32_t) { updateImages(); });

    // Stores the address instead of the index: deleting a filter shifts the indexes behind it,
    // while the items stay where they are because the list holds them by unique_ptr.
    tree.OnInitNode = [this](TBaseArborixTree*, PArborixNode, PArborixNode node,
                             TArborixNodeInitStates&) {
        *static_cast<TMRUFilterItem**>(Tree().GetNodeData(node)) = &m_list[int32_t(node->SiblingIndex)];
    };
    tree.OnGetText = [this](TBaseArborixTree*, PArborixNode node, TColumnIndex, TVSTTextType,
                            std::string& text) {
        if (const TMRUFilterItem* filter = FilterOf(node))
            text = GUI::MainView::DisplayText(filter->ToString());
    };
    tree.OnGetImageIndex = [this](TBaseArborixTree*, PArborixNode node, TArborixImageKind kind,
                                  TColumnIndex column, bool&, int32_t& index) {
        const TMRUFilterItem* filter = FilterOf(node);
        if (filter && column <= 0 && (kind == ikNormal || kind == ikSelected))
            index = filter->Static ? kSavedImage : kRecentImage;
    };
    tree.OnNodeClick = [this](TBaseArborixTree*, const THitInfo& hit) {
        if (!hit.Node || !hit.Positions.Contains(hiOnNormalIcon))
            return;
        if (TMRUFilterItem* filter = FilterOf(hit.Node)) {
            // Acts on the list's own item. A filter released here counts as recent again, so
            // TrimRecent may drop it when the list is saved.
            filter->Static = !filter->Static;
            Tree().InvalidateNode(hit.Node);
        }
    };
    tree.OnNodeDblClick = [this](TBaseArborixTree*, const THitInfo& hit) {
        if (hit.Node)
            acEdit->trigger();
    };
    const auto update = [this](TBaseArborixTree*, PArborixNode) { UpdateActions(); };
    tree.OnChange = update;
    tree.OnAddToSelection = update;
    tree.OnRemoveFromSelection = update;
    // Creates the nodes last, when the data size and OnInitNode are in place to give each node its
    // filter pointer.
    tree.SetRootNodeCount(uint32_t(m_list.Count()));
}

void TfmFilterManagement::updateImages() {
    GUI::TreeImages::UpdateCommonImages(Tree(), m_images);
}

int64_t TfmFilterManagement::selectedCount() {
    int64_t count = 0;
    for (PArborixNode node = Tree().GetFirstSelected(); node; node = Tree().GetNextSelected(node))
        ++count;
    return count;
}

void TfmFilterManagement::UpdateActions() {
    const int64_t selected = selectedCount();
    // No selection disables both, one filter enables both, and three leave only Delete.
    acEdit->setEnabled(selected == 1);
    acDelete->setEnabled(selected >= 1);
}

void TfmFilterManagement::acEditExecute() {
    TArborixStringTree& tree = Tree();
    PArborixNode node = tree.GetFirstSelected();
    TMRUFilterItem* filter = node ? FilterOf(node) : nullptr;
    if (!filter)
        return;
    TfmFilterEditor editor(this);
    editor.LoadFrom(*filter);
    // Leaving the editor any other way writes nothing, since it changes the filter only in SaveTo.
    if (editor.exec() == mrOK) {
        editor.SaveTo(*filter);
        tree.InvalidateNode(node);
    }
}

void TfmFilterManagement::acDeleteExecute() {
    TArborixStringTree& tree = Tree();
    const int64_t count = selectedCount();
    if (count == 0)
        return;
    // The count goes in twice: once to choose the singular or plural form, once as the number
    // shown.
    const std::string question = GUI::AppStart::TranslatePluralFormat(
        "Delete %d filter?", "Delete %d filters?", count, {count});
    if (!GUI::Common::ConfirmDelete(question))
        return;
    // Filters are remembered by address because each Delete shifts the later indexes: with 1 and 2
    // selected, removing 1 moves the other from 2 to 1. The addresses are only compared below,
    // never followed.
    std::vector<const TMRUFilterItem*> doomed;
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node))
        doomed.push_back(FilterOf(node));
    for (const TMRUFilterItem* filter : doomed)
        for (int32_t i = 0; i < m_list.Count(); ++i)
            if (&m_list[i] == filter) {
                m_list.Delete(i);
                break;
            }
    // Until this call the selected nodes still point at freed filters, so nothing that follows the
    // result of FilterOf may run in between.
    tree.DeleteSelection();
    UpdateActions();
}
