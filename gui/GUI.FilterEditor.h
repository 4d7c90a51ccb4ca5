#pragma once
// The editor of one remembered filter: column, action and value of each of its conditions, the
// main one on the first row and every added one on a row of its own.

#include "GUI.BaseDialogWithButtons.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QScrollArea;
class TMRUFilterItem;

// The three controls of one added condition; they belong to the editor's panel and are freed
// with the row.
class TDynamicEditableItem {
public:
    TDynamicEditableItem() = default;
    ~TDynamicEditableItem();
    TDynamicEditableItem(const TDynamicEditableItem&) = delete;
    TDynamicEditableItem& operator=(const TDynamicEditableItem&) = delete;

    QComboBox* cmbColumn = nullptr;
    QComboBox* cmbAction = nullptr;
    QLineEdit* edValue = nullptr;
};

class TfmFilterEditor : public TfmBaseDialogWithButtons {
public:
    explicit TfmFilterEditor(QWidget* owner = nullptr);
    ~TfmFilterEditor() override;

    // Fills the controls from Item; conditions are neither added nor removed later.
    void LoadFrom(const TMRUFilterItem& item);
    // Writes every row back into Item, which must hold the lines LoadFrom saw.
    void SaveTo(TMRUFilterItem& item) const;
    // Enables each value edit exactly when its row's action takes a value.
    void cmbFilterActionChange();

    QScrollArea* sbConditions;
    QWidget* pnConditions;
    QComboBox* cmbFilterColumn;
    QComboBox* cmbFilterAction;
    QLineEdit* edValue;
    std::vector<std::unique_ptr<TDynamicEditableItem>> Rows;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* newCombo(const QComboBox* copyItemsOf);

    // Column names in list order: sorted ignoring case, names equal but for case held once.
    struct TNameOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    QGridLayout* m_grid;
    std::set<std::string, TNameOrder> m_columnNames;
};
