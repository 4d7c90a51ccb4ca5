#pragma once
// The settings dialog: appearance, discovery, export and external applications on four pages
// picked from an HTML navigation pane. The opener fills the controls and reads them back after
// OK; the dialog itself only writes the application list back to the program's list on OK.
// GUI thread only.

#include "GUI.BaseDialogWithButtons.h"
#include "GUI.ExtApps.h"
#include "GUI.PageNav.h"

#include <QComboBox>
#include <QFont>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QFrame;
class TArborixFitTree;
class TArborixImageList;
class TPopupMenu;
struct TArborixNode;

using TColor = int32_t;

namespace GUI::FormHtmlView {
class TGlimraHtmlView;
}

// A colour list: optionally None first, the shared named colours and a custom colour picked
// with the colour dialog.
class TColorBox : public QComboBox {
public:
    TColorBox(bool withNone, QWidget* parent = nullptr);
    // clNone for the None entry.
    TColor Selected() const;
    // A colour outside the list becomes the custom entry.
    void SetSelected(TColor color);
    // Asks for the custom colour; replaceable for tests.
    std::function<bool(TColor& color)> PickCustomColor;

private:
    void activatedAt(int index);
    int m_customIndex = -1;
    int m_lastIndex = 0;
};

class TfmSettings : public TfmBaseDialogWithButtons {
public:
    // Builds the four pages with a copy of the program's application list; shows page 0.
    explicit TfmSettings(QWidget* owner = nullptr);
    ~TfmSettings() override;

    // The notebook shows the page (focus to its first control while showing), the navigation
    // marks it and the header names it. Nothing for an index outside the pages.
    void SelectPage(int32_t index);
    int32_t PageIndex() const;
    // "page:0" to "page:3" select that page through the event queue; other links do nothing.
    void hvNavAnchorClick(const std::string& url);
    // With "Custom" chosen the delimiter must not be empty.
    void CheckInput() override;
    void AdjustLayout() override;

    // The grid font; the label shows its name and size.
    QFont GridFont() const { return m_font; }
    void SetGridFont(const QFont& font);
    // The stored MAC format value of the list position and back; -1 when there is none.
    static int32_t MacFormatOfListIndex(int32_t index);
    static int32_t ListIndexOfMacFormat(int32_t format);
    // 0 for "System default", else the custom character's code.
    uint8_t CsvSeparator() const;
    void SetCsvSeparator(uint8_t separator);

    // The page's copies of the applications, in node order.
    std::vector<const TExtAppItem*> Applications();
    void acAddApplicationExecute();
    void acEditApplicationExecute();
    void acDeleteApplicationExecute();
    void UpdateApplicationActions();
    // The editor for Add and Edit; replaceable for tests (true: OK).
    std::function<bool(TExtAppItem& item)> EditApplication;
    // Picks the grid font; replaceable for tests (true: OK).
    std::function<bool(QFont& font)> PickFont;

    GUI::FormHtmlView::TGlimraHtmlView* hvNav;
    GUI::FormHtmlView::TGlimraHtmlView* hvHeader;
    QStackedWidget* nbPages;
    QFrame* shButtonsRule;
    // Appearance
    QLabel* lbFont;
    QPushButton* btChangeFont;
    QAction* acChangeFont;
    TColorBox* cmbOddRowColor;
    TColorBox* cmbEvenRowColor;
    TColorBox* cmbHighlightColor;
    QComboBox* cmbMACFormat;
    QCheckBox* cbDisplayGridLines;
    QCheckBox* cbHideGroupContents;
    // Discovery
    QCheckBox* cbScanNetwork;
    QSpinBox* seScanAttempt;
    QSpinBox* seSnmpAttempt;
    QSpinBox* seSnmpTimeout;
    GUI::FormHtmlView::TGlimraHtmlView* hvSnmpCommInfo;
    QCheckBox* cbOnlineDiscovery;
    GUI::FormHtmlView::TGlimraHtmlView* hvOnlineDiscoveryInfo;
    // Export
    QComboBox* cmbCSVDelimiter;
    QLineEdit* edCSVDelimiter;
    QComboBox* cmbCSVEncoding;
    QCheckBox* cbFullRow;
    // Applications
    TArborixFitTree* stApplications;
    QAction* acAddApplication;
    QAction* acEditApplication;
    QAction* acDeleteApplication;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* createAppearancePage();
    QWidget* createDiscoveryPage();
    QWidget* createExportPage();
    QWidget* createApplicationsPage();
    void setUpApplicationsTree();
    void addApplicationNode(std::unique_ptr<TExtAppItem> item);
    // The name column's width takes the widest name shown.
    void fitApplicationNames();
    TExtAppItem* nodeItem(TArborixNode* node);
    uint32_t selectedApplications();
    void updateFontLabel();
    void cmbCSVDelimiterChange();
    void cbOnlineDiscoveryClick();
    // Ctrl(+Shift)+Tab and Ctrl+PageUp/Down step through the pages; true when consumed.
    bool pageKey(QKeyEvent* event);

    TPageInfos m_pages;
    QFont m_font;
    std::map<const TExtAppItem*, std::unique_ptr<TExtAppItem>> m_applications;
    std::unique_ptr<TArborixImageList> m_applicationImages;
    TPopupMenu* m_applicationsMenu = nullptr;
};

namespace GUI::Settings {

// The picture size of the applications' image list for a requested width: the largest of 16,
// 24, 32, 48 and 64 not above it (16 below 24); 64 or more stays as requested.
int32_t ApplicationImageSize(int32_t requested);

} // namespace GUI::Settings

class TfmMain;

namespace GUI::Settings {

// The window's Settings command: fills the dialog from the window, shows it with Show (modal
// by default), applies everything after OK, and saves the settings whatever the answer.
// Throws ERangeError "Unexpected MAC format index %d" or "Unexpected CSV encoding index %d"
// for a list without a valid selection; what was read back before it stays applied, and
// nothing is saved.
void ExecuteSettings(TfmMain& main, const std::function<bool(TfmSettings& form)>& show = {});

} // namespace GUI::Settings
