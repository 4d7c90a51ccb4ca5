#pragma once
// The device information window: the system group and chassis entities of a switch and its
// router in two HTML boxes, with buttons that open an external application on either device.

#include "Common.SNMPInfo.h"
#include "GUI.BaseDialog.h"
#include "GUI.FormHtmlView.h"

#include <cstdint>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TDialogButton;

enum TListGroup : uint8_t { lgSwitch = 0, lgRouter = 1 };

class TfmDeviceInfo : public TfmBaseDialog {
public:
    // The popup menu lists the applications that need no column of a result row.
    explicit TfmDeviceInfo(QWidget* owner = nullptr);

    // Keeps a copy of the info's target (its "Open" button is enabled when the target names a
    // host) and adds the description, name, uptime, location and contact rows.
    void AddSystemInfo(TListGroup group, const TSNMPBasicDeviceInfo& info);
    // Adds name, serial number, vendor and model rows for every chassis entity.
    void AddEntityInfo(TListGroup group, const TSNMPExtraDeviceInfo& info);

    // The group's box fragment: its rows as a table, or "None".
    std::string PageHtml(TListGroup group) const;
    // The boxes' style sheet: the shared page rules and the box rules in the current colours.
    static std::string PageCss();
    // Opens the application menu just below Button (one of the two "Open" buttons).
    void btOpenDeviceClick(QPushButton* button);
    // Runs the item's application on the host of the device whose button opened the menu.
    // Throws EInvalidOperation "Unexpected popup button" without such a button, and what the
    // application's Run throws.
    void ApplicationClick(QAction* item);
    const TSNMPAuthInfo& Target(TListGroup group) const { return m_targets[group]; }

    QLabel* lbSwitchInfo;
    GUI::FormHtmlView::TGlimraHtmlView* hvSwitchInfo;
    QLabel* lbRouterInfo;
    GUI::FormHtmlView::TGlimraHtmlView* hvRouterInfo;
    TDialogButton* btOpenSwitch;
    TDialogButton* btOpenRouter;
    QMenu* pmApplications;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addRow(TListGroup group, const std::string& label, const std::string& value);

    std::string m_rows[2];
    TSNMPAuthInfo m_targets[2];
    QPushButton* m_popupButton = nullptr;
    bool m_pagesBuilt = false;
};
