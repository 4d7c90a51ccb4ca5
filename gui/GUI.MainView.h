#pragma once
// The main window: quick connect, device box, the results tree over the mapping result, the
// status line, the settings files and the life cycle of a mapping run. GUI thread only, except
// where a method says otherwise.

#include "Common.Config.h"
#include "Common.MainData.h"
#include "Common.Reporting.h"
#include "Common.SNMPCore.h"
#include "Common.SNMPInfo.h"
#include "DateTime.h"
#include "GUI.AccentButton.h"
#include "GUI.Filters.h"
#include "GUI.MainView.Threads.h"
#include "Guid.h"
#include "NetUtil.h"

#include <QMainWindow>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QDialog;
class QMenu;
class QPainter;
class QPrinter;
class QStyleOptionViewItem;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TArborixImageList;
class TDarkMode;
class TGlimraDrawingCanvas;
struct TArborixRect;
class TArborixFitTree;
class TArborixQtTree;
class TArborixStringTree;
class TBaseArborixTree;
class TOnlineUpdate;
class TPopupMenu;
class TNodique;
class TNodiqueImageList;
class TfmQuickConnect;
class TfmTopologyView;
struct TArborixNode;

namespace GUI::FormHtmlView {
class TGlimraHtmlView;
}

namespace GUI::MainView {
// The status line's rules after the shared ones (the chips that are links, the progress bar).
const std::string& MainStatusCss();
// The program's device identification client (created by the main window), or nullptr.
TNodique* Identification();
void SetIdentification(std::unique_ptr<TNodique> client);

// While one lives, device descriptions of the MACs it was made for come, on the thread that
// made it, from one batched read of the identification cache taken at its start. Batches
// nest; the newest answers.
class TDeviceDescBatch {
public:
    explicit TDeviceDescBatch(const std::vector<THWAddr>& macs);
    ~TDeviceDescBatch();
    TDeviceDescBatch(const TDeviceDescBatch&) = delete;
    TDeviceDescBatch& operator=(const TDeviceDescBatch&) = delete;

    // The description of the MAC's cached answer (empty when none); false when the MAC was not
    // asked for.
    bool Find(const THWAddr& mac, TDeviceDesc& desc) const;
    // The batch in force on this thread, or nullptr.
    static const TDeviceDescBatch* Current();

private:
    std::unordered_map<THWAddr, TDeviceDesc> m_descs;
    const TDeviceDescBatch* m_outer;
};
// The settings key base of a column: its English caption without spaces ("MACVLAN").
std::string ColumnKey(int32_t column);
// Text as a row shows it: controls as their pictures (␀, ␛), direction and line controls and
// broken UTF-8 as U+FFFD, so an agent's text keeps one line and its own order.
std::string DisplayText(const std::string& text);
// The model's keys in the results tree's root order: their bytes as they lie in memory (GUID
// fields little-endian, then the port, low byte first), so 256 comes before 2.
std::vector<TLineInfo> SortedLineKeys(const TMappingTree& tree);
// The save dialog's filter index (1 XML, 2 JSON, 3 CSV, 4 HTML, 5 TXT) for FileName: the one its
// extension names (any case; ".html" too), else FilterIndex.
int32_t ReportFilterIndex(const std::string& fileName, int32_t filterIndex);
} // namespace GUI::MainView

// Built by the run control (worker threads and their queue).
class TBaseThreadItem;
class TIPAddrUniqueQueue;

// One switch/router pair of a run.
class TScannableItem {
public:
    TScannableItem()
        : SwitchInfo(std::make_unique<TSNMPSwitchInfo>()),
          RouterInfo(std::make_unique<TSNMPRouterInfo>()) {}

    TGUID Guid; // all zero for a quick-connect run
    std::unique_ptr<TSNMPSwitchInfo> SwitchInfo;
    std::unique_ptr<TSNMPRouterInfo> RouterInfo;
};

enum TRunState : uint8_t { rsIdle, rsRunning, rsStopping };

enum TRunStage : uint8_t { stSwitchesDone, stRoutersDone, stSweepDone, stNamesDone };
using TRunStages = uint8_t; // bit (1 << TRunStage)

// The device rows of the window's result: the description comes from the identification cache
// when the row has none of its own.
class TGuiMappingItem : public TMappingItem {
public:
    TDeviceDesc GetDeviceDesc() const override;
};

// The user data of every results-tree node: the line and the model object of the row
// (the port's list on a root row, the device's item on a child row).
struct TMainNodeData {
    TLineInfo Key;
    TMappingList* List = nullptr;
    TMappingItem* Item = nullptr;
};

class TfmMain : public QMainWindow, public TThreadItemOwner {
public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    // ---- Life cycle ----------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    // CanClose is true when idle; otherwise a run is stopped and the call returns once every
    // worker has ended (the GUI thread keeps serving queued calls meanwhile).
    void FormCloseQuery(bool& CanClose);
    void FormDestroy();
    void SetWindowTitle(const std::string& FileName);

    // Queues Call on the GUI thread; calls still queued when the window goes are dropped.
    // Any thread.
    void QueueCall(std::function<void()> Call) override;

    // ---- Settings ------------------------------------------------------------------------
    void LoadSettings(TCustomIniFile& Ini);
    void SaveSettings(TCustomIniFile& Ini);
    void LoadGeneralSettings(TCustomIniFile& Ini);
    void SaveGeneralSettings(TCustomIniFile& Ini);
    // Saves both settings files, each even when the other fails; then raises one error that
    // names every file that was not saved.
    void SaveAllSettings();
    void MigrateLegacySettings();
    void ApplyRowColors();
    void RefreshDeviceCombo();

    // ---- Results tree ----------------------------------------------------------------------
    std::string GetCellText(TArborixNode* Node, int32_t Column);
    std::string GetCellTextOrParent(TArborixNode* Node, int32_t Column);
    bool IsPortNode(TArborixNode* Node);
    bool IsDeviceNode(TArborixNode* Node);
    TLineInfo NodeKey(TArborixNode* Node);
    TMappingList* NodeList(TArborixNode* Node);
    TMappingItem* NodeItem(TArborixNode* Node);
    std::string GetSwitchCaption(const TLineInfo& Key) const;
    std::string GetSwitchHost(const TLineInfo& Key) const;
    bool FindColumnPosition(const std::string& Name, int32_t& Position);
    void FillTree();
    void ClearView();
    // The tree's pictures at the size its scale asks for (made again when that changed).
    void UpdateTreeImages();
    // Throws Exception "Column name mismatch: %s ≠ %s" at the first caption that is not the
    // translation of its column's English name.
    void CheckColumnNames();
    void BuildColumnsMenu();
    void ApplyColumnMenu();
    bool IsColumnVisible(int32_t Column) const;
    // The sort order of two nodes for a column (negative: Node1 first); Result unchanged for
    // no column.
    // The device-class picture of a device row or a one-device port row; -1 for none.
    int32_t DeviceClassIndex(TArborixNode* Node);
    int32_t CompareNodes(TArborixNode* Node1, TArborixNode* Node2, int32_t Column,
                         int32_t Result);

    // ---- Commands --------------------------------------------------------------------------
    void acClearExecute();
    void acQuickConnectExecute();
    void acCloseQuickConnectExecute();
    // Topology map: one non-modal window over the current result; a double click on a switch
    // chooses its entry in the device box.
    void acTopologyMapExecute();
    void SelectDeviceByGuid(const TGUID& Guid);
    void CloseTopologyWindow();
    // ---- Status line -----------------------------------------------------------------------
    // Rebuilds the line from the run state, the counts, the lost devices, the filter's error
    // and the last step or query; nothing while the window is not visible.
    void UpdateStatus();
    // 0 to 100: the device queries weigh one half, the sweep and the names a quarter each.
    int32_t ProgressPercent();
    // "qvx:up" and "qvx:down" toggle that port-state filter (queued); other URLs are ignored.
    void hvStatusAnchorClick(void* Sender, const std::string& URL);
    void hvStatusResize(void* Sender);
    // Shows and hides the result rows by the filter pane and the port-state filter.
    void ApplyFilter();
    // The enabled states of the actions (idle, device chosen, quick connect usable).
    void UpdateActions();
    // Row spacing 0 compact, 1 standard, 2 expanded (others: standard).
    void SetTreeDensity(int32_t density);
    // The switch host for comment keys of a line's GUID.
    std::string GetSwitchHostForGuid(const TGUID& guid);
    // Shows Text in a small modal window until the run state is idle; queued calls keep
    // being served meanwhile.
    void WaitUntilIdle(const std::string& text);

    // ---- Run control -----------------------------------------------------------------------
    void acStartStopExecute();
    bool IsQuickConnect();
    TDeviceItem* CurrentDevice();
    std::string DeviceComboText();
    void CurrentSwitchHost(std::string& Host);
    void StartRun(bool AutoVersion);
    // Cancels every worker of the run and waits until each has ended; their end handlers
    // then only free them. For the window's destruction.
    void StopWorkers();
    void BeginRun();
    void EndRun();
    // Any thread.
    void PostDeviceStep(const std::string& Host, const std::string& Caption) override;
    void ShowPostedStep(const std::string& Host, const std::string& Caption);
    // Any thread.
    void PostStageFinished(TRunStage Stage);
    void StageFinished(TRunStage Stage);
    void GetRunDescription(std::string& Text);
    void QueryDeviceInfo(TDeviceItem& Device, bool AutoVersion);
    void SwitchThreadEnded(TBaseThreadItem* Thread);
    void RouterThreadEnded(TBaseThreadItem* Thread);
    void SweepThreadEnded(TBaseThreadItem* Thread);
    void NameThreadEnded(TBaseThreadItem* Thread);
    void DeviceThreadEnded(TBaseThreadItem* Thread);
    void BuildSwitchResults();
    void ApplyAddressResults();
    void RecordHistory();
    void StartSweep();
    void AddPostedNeighbour(const THWAddr& HWAddr, const TIPAddr& IPAddr) override;
    void StartNameResolution();
    void ShowPostedName(const TIPAddr& Addr, const std::string& Name) override;
    void SetHostNameForIP(const TIPAddr& Addr, const std::string& Name);
    // Command line.
    void ProcessCommandLine();
    void StartFromCommandLine();
    bool ProbeSnmpV3(TSNMPAuthInfo& Auth);

    // ---- Run state -------------------------------------------------------------------------
    std::atomic<TRunState> RunState{rsIdle};
    TRunStages FinishedStages = 0;
    int32_t DevicesTotal = 0;
    int32_t DevicesDone = 0;
    int32_t SweepTotal = 0;
    int32_t NamesTotal = 0;
    int32_t NeverAnsweredCount = 0;
    std::vector<std::string> LostDevices;
    std::string LastStepHost;
    std::string LastStepCaption;
    TDateTime LastQueryTime = 0;
    std::string QuickSwitchHost;
    std::vector<std::unique_ptr<TScannableItem>> Scannables;
    std::vector<TBaseThreadItem*> SwitchThreads;
    std::vector<TBaseThreadItem*> RouterThreads;
    std::vector<TBaseThreadItem*> SweepThreads;
    std::vector<TBaseThreadItem*> NameThreads;
    // Created by the run control where the type is complete.
    std::shared_ptr<TIPAddrUniqueQueue> AddressQueue;
    TIPAddrPairList RememberedScanRanges;
    bool SkipScanChoice = false;
    std::unique_ptr<TMappingTree> Results;
    TSNMPAuthInfo QuickSwitchAuth;
    TSNMPAuthInfo QuickRouterAuth;
    // The program's own arguments after the executable (the command line reads them).
    std::vector<std::string> Arguments;
    // The agents' UDP port (tests point it at a simulator) and the workers' start delay.
    uint16_t AgentPort = 161;
    bool DeviceJitter = true;

    // ---- Settings values -------------------------------------------------------------------
    bool ScanNetwork = true;
    int32_t ScanAttempt = 1;
    bool HideGroupContents = false;
    bool GridLines = false;
    int32_t OddRowColor = 0x1FFFFFFF;
    int32_t EvenRowColor = 0x1FFFFFFF;
    int32_t HighlightColor = 0xA5FF;
    int32_t FontColor = 0x20000000;
    int32_t FontCharset = 1;
    bool DarkModeSetting = false;
    int32_t TreeDensity = 1;
    std::string LanguageName;
    // Counts of the last fill, for the status line.
    int32_t PortsUp = 0;
    int32_t PortsDown = 0;
    int32_t DeviceCount = 0;

    std::unique_ptr<TCustomIniFile> GeneralSettings;
    std::unique_ptr<TCustomIniFile> Settings;
    std::unique_ptr<TOnlineUpdate> Updater;
    std::unique_ptr<TNodiqueImageList> DeviceIcons;
    TDarkMode* DarkMode = nullptr; // owned by the window

    // ---- Controls --------------------------------------------------------------------------
    QToolBar* tbMain = nullptr;
    QWidget* pnDeviceInfo = nullptr;
    QComboBox* cmbDeviceInfo = nullptr;
    TSpeedButton* sbManageDevices = nullptr;
    TSpeedButton* sbGetInfo = nullptr;
    TSpeedButton* sbGo = nullptr;
    QWidget* pnQuickConnect = nullptr;
    TSpeedButton* sbCloseQuickConnect = nullptr;
    TfmQuickConnect* fmSwitchInfo = nullptr;
    TfmQuickConnect* fmRouterInfo = nullptr;
    TArborixFitTree* stMainView = nullptr;
    GUI::FormHtmlView::TGlimraHtmlView* hvStatus = nullptr;
    QMenu* miColumns = nullptr;
    QAction* acClear = nullptr;
    QAction* acQuickConnect = nullptr;
    QAction* acCloseQuickConnect = nullptr;
    QAction* acStartStop = nullptr;
    QAction* acAutoExpand = nullptr;
    QAction* acDarkMode = nullptr;
    QAction* acExpandTree = nullptr;
    QAction* acCollapseTree = nullptr;
    QAction* acTopologyMap = nullptr;
    QPointer<TfmTopologyView> TopologyWindow;
    std::vector<QAction*> ColumnItems; // the Columns menu, one per column id
    std::vector<QAction*> RowSpacingItems;
    QTimer* tmBackground = nullptr;

    // ---- Main-window commands (GUI.MainView.Commands*.cpp) ----------------------------------
    QAction* acLoad = nullptr;
    QAction* acSave = nullptr;
    QAction* acPrint = nullptr;
    QAction* acExportSettings = nullptr;
    QAction* acImportSettings = nullptr;
    QAction* acHWDB = nullptr;
    QAction* acHWHistory = nullptr;
    QAction* acChooseColumns = nullptr;
    QAction* acAddComment = nullptr;
    QAction* acManual = nullptr;
    QAction* acWebSite = nullptr;
    QAction* acCheckUpdates = nullptr;
    QAction* acAutoCheckUpdates = nullptr;
    QAction* acAbout = nullptr;
    QMenu* mmiLanguage = nullptr;
    QMenu* mmiOpenDevice = nullptr; // "Open Connected Device"
    QMenu* mmiOpenSwitch = nullptr;
    QMenu* mmiCopy = nullptr;
    TPopupMenu* pmListView = nullptr;
    QMenu* pmColumns = nullptr;
    QAction* miGetSwitchInfo = nullptr; // pmListView's items of the submenus above
    QAction* miOpenDevice = nullptr;
    QAction* miOpenSwitch = nullptr;
    QAction* miCopy = nullptr;
    // Replaceable for tests: runs a modal dialog of a command (file dialogs too) and gives
    // QDialog::Accepted or Rejected, runs the print dialog on the printer, and counts the
    // installed printers.
    std::function<int(QDialog& dialog)> OnRunDialog;
    std::function<int(QPrinter& printer)> OnRunPrintDialog;
    std::function<int32_t()> OnCountPrinters;
    // The printers Print can use: the installed ones and Qt's PDF output. Counted when the
    // window is first shown and after each print dialog (the list may need a print server).
    int32_t PrinterCount = 0;
    void CountPrinters();
    // Replaceable for tests: whether Shift is held while a copy item is chosen.
    std::function<bool()> OnShiftHeld;

    // The device items of the selected rows (a port row only with exactly one device) that
    // Accept takes, in tree order.
    using TItemPredicate = std::function<bool(const TMappingItem&)>;
    using TListPredicate = std::function<bool(const TMappingList&)>;
    std::vector<TMappingItem*> SelectedItems(const TItemPredicate& Predicate = {});
    std::vector<TMappingList*> SelectedLists(const TListPredicate& Predicate = {});
    // Prints Lines on Printer in "DejaVu Sans Mono" at the largest size from 2 to 72 pt at
    // which the widest line fits between 8 mm margins; nothing for no lines.
    static void PrintLines(QPrinter& Printer, const std::vector<std::string>& Lines);
    // The text report of the visible columns, its first line dropped, split into lines; none
    // for an empty result.
    std::vector<std::string> PrintableLines();
    // The online device recognition step of a run.
    void RecogniseDevices();
    // Draws item Index of the device box: a group line with image 0, a device indented with
    // image 1 when its switch target is valid, else 3.
    void cmbDeviceInfoDrawItem(QPainter& Painter, const QStyleOptionViewItem& Option,
                               int32_t Index);
    void BuildLanguageMenu();
    void BuildApplicationMenus();
    void BuildCopyMenu();
    void UpdateListMenu();
    void CopyColumn(int32_t Column, bool Joined);
    void CopyLines();
    void SelectLanguage(const std::string& Name);
    void acLoadFile(const std::string& FileName);
    // FilterIndex 1 XML, 2 JSON, 3 CSV, 4 HTML, 5 TXT.
    void acSaveFile(const std::string& FileName, int32_t FilterIndex);
    void acExportSettingsFile(const std::string& FileName);
    void acImportSettingsFile(const std::string& FileName);

    // ---- Commands whose dialogs other windows provide (GUI.MainView.Dialogs.cpp) -----------
    // Settings dialog.
    QAction* acSettings = nullptr;
    // Device information.
    QAction* acGetInfo = nullptr;
    QAction* acSwitchInfo = nullptr;
    // Device manager and list managers.
    QAction* acManageDevices = nullptr;
    QAction* acIgnoredPorts = nullptr;
    QAction* acScanRanges = nullptr;


    // ---- Filters and find -------------------------------------------------------------------
    // Whether a node passes the pane's conditions; the matching parts are added to Ranges.
    bool FilterMatches(TArborixNode* Node, TMatchArray* Ranges);
    bool FilterActive();
    // 0 all ports, 1 up, 2 down.
    int32_t PortFilterState();
    void FilterChange();
    // The debounce: applies the filter once 500 ms have passed since the last edit.
    void CheckFilterPending(std::chrono::steady_clock::time_point Now);
    void UpdateFilterActions();
    void UpdatePaintOptions();
    void RememberFilter();
    void RebuildRecentFiltersMenu();
    void LoadRecentFilter(int32_t Index);
    TDynamicConditionItem& AddCondition();
    void RemoveCondition(QToolButton* RemoveButton);
    void ApplyFold();
    void UpdateLogicCaptions();
    void ShowPortFilterChange();
    void FindNext(bool Forward);
    void acFilterExecute();
    void acCloseFilterExecute();
    void acTurnOnFilterExecute();
    void acAddConditionExecute();
    void acFoldFilterExecute();
    // The filter manager over RecentFilters, then the menu rebuilt from what it left.
    void acManageFiltersExecute();
    void acFindExecute();
    void acCloseSearchExecute();
    // The highlighted parts of a cell (x from TextLeft, width): the filter's matches while the
    // pane is open, else the find text in a selected row while the find bar is. WholeCell is
    // set for a filter match without ranges; FromFind for find highlights.
    struct THighlightSpan {
        float X;
        float Width;
        bool operator==(const THighlightSpan&) const = default;
    };
    // The highlight colour setting as RGB (0x00BBGGRR), system colours resolved; for the find
    // highlight, the system highlight colour when the setting is none.
    int32_t HighlightRGB(bool Find);
    std::vector<THighlightSpan> GetHighlights(TArborixNode* Node, int32_t Column, float TextLeft,
                                              const std::function<float(const std::string&)>& TextWidth,
                                              bool& WholeCell, bool& FromFind);

    QWidget* pnFilter = nullptr;
    TSpeedButton* sbCloseFilter = nullptr;
    QComboBox* cmbFilterColumn = nullptr;
    QComboBox* cmbFilterAction = nullptr;
    QLineEdit* edFilterValue = nullptr;
    QWidget* pnFilterTools = nullptr;
    TSpeedButton* sbAddCondition = nullptr;
    TSpeedButton* sbApplyFilter = nullptr;
    QToolButton* sbFoldFilter = nullptr;
    QWidget* pnSearch = nullptr;
    TSpeedButton* sbCloseSearch = nullptr;
    QLineEdit* leFindText = nullptr;
    TSpeedButton* sbFindPrev = nullptr;
    TSpeedButton* sbFindNext = nullptr;
    QLabel* lbNotFound = nullptr;
    QMenu* mmiRecentFilters = nullptr;
    QAction* acFilter = nullptr;
    QAction* acCloseFilter = nullptr;
    QAction* acTurnOnFilter = nullptr;
    QAction* acAddCondition = nullptr;
    QAction* acFoldFilter = nullptr;
    QAction* acManageFilters = nullptr;
    QAction* acShowAllPorts = nullptr;
    QAction* acShowUpPorts = nullptr;
    QAction* acShowDownPorts = nullptr;
    QAction* acFind = nullptr;
    QAction* acCloseSearch = nullptr;
    QAction* acFindNext = nullptr;
    QAction* acFindPrev = nullptr;
    std::vector<std::unique_ptr<TDynamicConditionItem>> FilterConditions;
    bool FilterLogic = true; // all conditions must hold
    bool FilterFolded = false;
    TFilterEvaluator FilterEvaluator;
    TMRUFilterList RecentFilters;
    std::string FilterErrorText;      // first error of the latest pass
    std::string ShownFilterErrorText; // the one the status line last showed
    bool FilterPending = false;
    std::chrono::steady_clock::time_point LastFilterEdit;
    TArborixNode* FindNode = nullptr; // where the next search starts
    bool FindFound = false;

protected:
    void showEvent(QShowEvent* event) override;
    // Moves the window, with its frame once the window manager has framed it, to the middle of
    // its screen's work area.
    void centreOnScreen();
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createCommandActions();
    void createMenus();
    void createContextMenus();
    void updateCommandActions();
    int runDialog(QDialog& dialog);
    // The XML file the user picks in an open dialog titled Title; empty when cancelled.
    std::string chooseXmlToOpen(const std::string& title);
    void acLoadExecute();
    void acSaveExecute();
    void acPrintExecute();
    void acExportSettingsExecute();
    void acImportSettingsExecute();
    void acChooseColumnsExecute();
    void acDarkModeExecute();
    void acAddCommentExecute();
    void acHWDBExecute();
    void acHWHistoryExecute();
    void acAboutExecute();
    void acCheckUpdatesExecute();
    void acAutoCheckUpdatesExecute();
    void openWebPage(const std::string& path);
    void runApplication(size_t index, bool onSwitch);
    bool quickConnectOrDevice();
    uint32_t selectedRows();
    // Dialogs of other windows.
    void acSettingsExecute();
    void acGetInfoExecute();
    void acSwitchInfoExecute();
    void acManageDevicesExecute();
    void acIgnoredPortsExecute();
    void acScanRangesExecute();

    void createControls();
    void createFilterControls();
    void createStatusLine(QWidget* parent, QBoxLayout* column);
    void paintHighlights(TGlimraDrawingCanvas& canvas, TArborixNode* node, int32_t column,
                         TArborixRect cell, TArborixRect content);
    void createActions();
    void setUpResultsTree();
    void expandAll(bool expand);
    TArborixStringTree& tree();
    TMainNodeData* nodeData(TArborixNode* node);

    void loadColumns(TCustomIniFile& Ini);
    std::string readSecret(const TCustomIniFile& ini, const std::string& key);
    void writeSecret(TCustomIniFile& ini, const std::string& key, const std::string& plain);

    std::map<std::string, std::pair<std::string, std::string>> m_storedSecrets; // stored, plain
    std::string deviceCellText(const TMappingItem& item, int32_t column);

    TArborixImageList* deviceClassImages();
    // The cell text a sort compares, read once per node while the tree sorts one parent's
    // children (they keep their sibling indexes until the sort ends).
    const std::string& sortText(TArborixNode* node, int32_t column);
    // The MACs of the rows under Parent whose device type comes from the identification cache.
    std::vector<THWAddr> deviceTypeMacsUnder(TArborixNode* parent);

    struct TSortText {
        TArborixNode* Node = nullptr;
        int32_t Column = -1;
        std::string Text;
    };
    bool m_sorting = false;
    std::vector<TSortText> m_sortTexts;            // by sibling index
    std::unique_ptr<GUI::MainView::TDeviceDescBatch> m_sortDescs; // device types of one sort

    std::vector<TLineInfo> m_lineKeys; // root i shows line m_lineKeys[i]
    std::unique_ptr<TArborixImageList> m_commonImages;
    std::unique_ptr<TArborixImageList> m_deviceClassImages;

    bool m_keptLoaded = false;
    bool m_shown = false;
    bool m_destroyed = false;
    // Centred by the client size before the window had a frame: centred again once framed at
    // m_centredAt.
    bool m_centreWhenFramed = false;
    QPoint m_centredAt;
};
