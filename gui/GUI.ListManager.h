#pragma once
// The managers of the named lists that devices link to: ignored-port lists and scan-range
// lists. A manager edits a private copy; the opener calls SaveLists after an OK result.

#include "Common.MainData.h"
#include "GUI.BaseDialogWithButtons.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QPushButton;
class TArborixFitTree;
class TArborixStringTree;

using TNamedGuidItemList = std::vector<std::unique_ptr<TNamedGuidItem>>;

class TfmBaseListManager : public TfmBaseDialogWithButtons {
public:
    explicit TfmBaseListManager(QWidget* owner = nullptr);
    ~TfmBaseListManager() override;

    // Replaces the global lists of this kind with the working copy.
    void SaveLists();
    // Devices of the global device list that link to the item.
    int32_t CountUsers(const TNamedGuidItem& item) const;

    // Clears the tree and gives it one node per item; with SelectLast the last one is selected
    // and focused.
    void RefreshList(bool selectLast);
    // The item of the first selected node; nullptr without a selection.
    TNamedGuidItem* SelectedItem();
    // The tree's cell text.
    std::string CellText(size_t index, int32_t column) const;

    void acAddListExecute();
    void acEditListExecute();
    void acCloneListExecute();
    void acDeleteListExecute();
    void UpdateActions();

    TArborixStringTree& Tree();
    const TNamedGuidItemList& WorkingItems() const { return Items; }

    TArborixFitTree* stLists;
    QAction* acAddList;
    QAction* acEditList;
    QAction* acDeleteList;
    QAction* acCloneList;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnClone;

protected:
    // Loads the working copy and sets up the tree; descendants call it from their constructor,
    // once their virtual operations can run.
    void FormCreate();

    virtual std::string GetKindName() const = 0;
    virtual std::string GetSummary(const TNamedGuidItem& item) const = 0;
    virtual std::unique_ptr<TNamedGuidItem> CreateItem() const = 0;
    // Shows the kind's editor for Item; true (with Item changed) only for OK.
    virtual bool EditItem(TNamedGuidItem& item) = 0;
    virtual TGUID GetLinkGuid(const TDeviceItem& device) const = 0;
    virtual void LoadItems(TNamedGuidItemList& list) const = 0;
    virtual void StoreItems(const TNamedGuidItemList& list) const = 0;
    // The translated delete question for a list with Count users, "%s" the name, "%d" Count.
    virtual std::string GetDeleteText(int32_t count) const = 0;

private:
    TNamedGuidItemList Items;
};

class TfmIgnoredPortsManager : public TfmBaseListManager {
public:
    explicit TfmIgnoredPortsManager(QWidget* owner = nullptr);

protected:
    std::string GetKindName() const override { return "Masks"; }
    std::string GetSummary(const TNamedGuidItem& item) const override;
    std::unique_ptr<TNamedGuidItem> CreateItem() const override;
    bool EditItem(TNamedGuidItem& item) override;
    TGUID GetLinkGuid(const TDeviceItem& device) const override { return device.IgnoredPorts; }
    void LoadItems(TNamedGuidItemList& list) const override;
    void StoreItems(const TNamedGuidItemList& list) const override;
    std::string GetDeleteText(int32_t count) const override;
};

class TfmScanRangesManager : public TfmBaseListManager {
public:
    explicit TfmScanRangesManager(QWidget* owner = nullptr);

protected:
    std::string GetKindName() const override { return "Ranges"; }
    std::string GetSummary(const TNamedGuidItem& item) const override;
    std::unique_ptr<TNamedGuidItem> CreateItem() const override;
    bool EditItem(TNamedGuidItem& item) override;
    TGUID GetLinkGuid(const TDeviceItem& device) const override { return device.ScanRanges; }
    void LoadItems(TNamedGuidItemList& list) const override;
    void StoreItems(const TNamedGuidItemList& list) const override;
    std::string GetDeleteText(int32_t count) const override;
};

namespace GUI::ListManager {
// Gives Tree the row density the user chose.
void ApplyTreeDensity(TArborixStringTree& tree);
// A click on the button triggers the action; the button follows the action's enabled state.
void BindButton(QPushButton* button, QAction* action);
} // namespace GUI::ListManager
