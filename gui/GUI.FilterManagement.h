#pragma once
// The "Filters" window over the main window's remembered filters: keep (save) or release a
// filter with a click on its picture, edit one, delete the selected ones. Every change goes
// into the list at once.

#include "GUI.BaseDialog.h"

#include <cstdint>
#include <memory>

class QAction;
class QPushButton;
class TArborixFitTree;
class TArborixImageList;
class TArborixStringTree;
class TMRUFilterItem;
class TMRUFilterList;
struct TArborixNode;

class TfmFilterManagement : public TfmBaseDialog {
public:
    // Edits List in place; the list must outlive the window.
    TfmFilterManagement(QWidget* owner, TMRUFilterList& list);
    ~TfmFilterManagement() override;

    // The filter a node stands for.
    TMRUFilterItem* FilterOf(TArborixNode* node);
    TArborixStringTree& Tree();
    // Enables Edit for exactly one selected node, Delete for at least one.
    void UpdateActions();

    // Edits the first selected filter; OK writes it back.
    void acEditExecute();
    // Asks, then removes every selected filter from the list and its node from the tree.
    void acDeleteExecute();

    TArborixFitTree* stFilterList;
    QPushButton* btEdit;
    QPushButton* btDelete;
    QAction* acEdit;
    QAction* acDelete;

private:
    void setUpTree();
    // The common pictures at the size the tree's scale asks for.
    void updateImages();
    int64_t selectedCount();

    TMRUFilterList& m_list;
    std::unique_ptr<TArborixImageList> m_images;
};
