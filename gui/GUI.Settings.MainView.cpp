// The main window's round trip with the settings dialog.

#include "GUI.Settings.h"

#include "Common.Reporting.h"
#include "Common.SNMPEngine.h"
#include "Exception.h"
#include "General.Lang.h"
#include "GUI.DialogButtons.h"
#include "GUI.MainView.h"
#include "GUI.Platform.Qt.h"
#include "GUI.TreeFit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// rowColor maps the first value to the second, so a row colour left at the default is handled as
// no colour.
constexpr int32_t kDefaultColor = GUI::Platform::Qt::clDefault;
constexpr int32_t kNoColor = GUI::Platform::Qt::clNone;

// Starts from the application font, so an empty or "default" name keeps that family and a Size of
// 0 or less keeps that size. The four style flags are written either way: a flag missing from the
// tree's font is cleared even if the application font has it.
QFont toQFont(const TArborixFont& font) {
    QFont result = QApplication::font();
    if (!font.Name.empty() && font.Name != "default")
        result.setFamily(QString::fromStdString(font.Name));
    if (font.Size > 0)
        result.setPointSize(font.Size);
    result.setBold(font.Style.Contains(fsBold));
    result.setItalic(font.Style.Contains(fsItalic));
    result.setUnderline(font.Style.Contains(fsUnderline));
    result.setStrikeOut(font.Style.Contains(fsStrikeOut));
    return result;
}

// The font passed in as result is the base, so fields not set here keep their values. A QFont
// holds either a point size or a pixel size and returns -1 for the other: 10 points give Size 10
// and Height 0, 16 pixels give Size 0 and Height -16.
TArborixFont toArborixFont(const QFont& font, TArborixFont result) {
    result.Name = font.family().toStdString();
    result.Size = font.pointSize() > 0 ? font.pointSize() : 0;
    result.Height = font.pointSize() > 0 ? 0 : -font.pixelSize();
    TArborixFontStyles style;
    if (font.bold())
        style.Include(fsBold);
    if (font.italic())
        style.Include(fsItalic);
    if (font.underline())
        style.Include(fsUnderline);
    if (font.strikeOut())
        style.Include(fsStrikeOut);
    result.Style = style;
    return result;
}

// Black, white and the default colour mean no row colour.
int32_t rowColor(int32_t color) {
    return color == 0 || color == 0xFFFFFF || color == kDefaultColor ? kNoColor : color;
}

// Counterpart of apply. A setting added to one belongs in the other too, or OK would write back
// whatever the control started with.
void fill(TfmMain& main, TfmSettings& form) {
    TArborixStringTree& tree = main.stMainView->Tree();
    form.cbDisplayGridLines->setChecked(tree.GridLinesShown());
    form.cmbOddRowColor->SetSelected(rowColor(main.OddRowColor));
    form.cmbEvenRowColor->SetSelected(rowColor(main.EvenRowColor));
    form.cmbHighlightColor->SetSelected(main.HighlightColor);
    form.SetGridFont(toQFont(tree.Font));
    // An unknown stored value leaves the list without a selection.
    form.cmbMACFormat->setCurrentIndex(
        TfmSettings::ListIndexOfMacFormat(Common::Reporting::MacAddressFormat));
    form.SetCsvSeparator(uint8_t(Common::Reporting::CSVSeparator));
    // A stored value above 2 leaves the list without a selection, which apply rejects unless the
    // user picks an entry.
    form.cmbCSVEncoding->setCurrentIndex(
        Common::Reporting::CSVEncoding <= 2 ? Common::Reporting::CSVEncoding : -1);
    form.cbFullRow->setChecked(main.Results->RepeatPortCells);
    form.cbScanNetwork->setChecked(main.ScanNetwork);
    form.seScanAttempt->setValue(main.ScanAttempt);
    form.seSnmpAttempt->setValue(Common::SNMPEngine::SNMPRetries);
    form.seSnmpTimeout->setValue(Common::SNMPEngine::SNMPTimeout);
    form.cbOnlineDiscovery->setChecked(main.IsColumnVisible(Common::Reporting::rcDeviceType));
    form.cbHideGroupContents->setChecked(main.HideGroupContents);
}

// Each value takes effect as soon as it is read. Both index checks stand before their own
// assignment, so the -1 of an empty selection does not reach the uint8_t casts, where it would
// become 255.
void apply(TfmMain& main, TfmSettings& form) {
    TArborixStringTree& tree = main.stMainView->Tree();
    main.GridLines = form.cbDisplayGridLines->isChecked();
    tree.SetGridLinesShown(main.GridLines);
    main.OddRowColor = rowColor(form.cmbOddRowColor->Selected());
    main.EvenRowColor = rowColor(form.cmbEvenRowColor->Selected());
    main.ApplyRowColors();
    main.HighlightColor = form.cmbHighlightColor->Selected();
    // The tree's present font is the base for the conversion, and the header gets the same result.
    // FontChanged comes after both are set.
    const TArborixFont font = toArborixFont(form.GridFont(), tree.Font);
    tree.Font = font;
    tree.Header().Font = font;
    tree.FontChanged();
    const int32_t macIndex = form.cmbMACFormat->currentIndex();
    const int32_t macFormat = TfmSettings::MacFormatOfListIndex(macIndex);
    if (macFormat < 0)
        throw ERangeError(General::Lang::Format("Unexpected MAC format index %d", {macIndex}));
    Common::Reporting::MacAddressFormat = uint8_t(macFormat);
    Common::Reporting::CSVSeparator = char(form.CsvSeparator());
    const int32_t encoding = form.cmbCSVEncoding->currentIndex();
    if (encoding < 0 || encoding > 2)
        throw ERangeError(General::Lang::Format("Unexpected CSV encoding index %d", {encoding}));
    Common::Reporting::CSVEncoding = uint8_t(encoding);
    main.Results->RepeatPortCells = form.cbFullRow->isChecked();
    main.ScanNetwork = form.cbScanNetwork->isChecked();
    main.ScanAttempt = form.seScanAttempt->value();
    Common::SNMPEngine::SNMPRetries = form.seSnmpAttempt->value();
    Common::SNMPEngine::SNMPTimeout = form.seSnmpTimeout->value();
    // The column's menu action carries the choice, so it is set before ApplyColumnMenu runs.
    main.ColumnItems[Common::Reporting::rcDeviceType]->setChecked(
        form.cbOnlineDiscovery->isChecked());
    main.ApplyColumnMenu();
    main.HideGroupContents = form.cbHideGroupContents->isChecked();
    main.stMainView->viewport()->update();
}

} // namespace

// A show function that returns true counts as OK. The form's done has already replaced the
// program's application list by the time apply runs, so the menus are rebuilt after a failed apply
// as well.
void GUI::Settings::ExecuteSettings(TfmMain& main,
                                    const std::function<bool(TfmSettings& form)>& show) {
    TfmSettings form(&main);
    fill(main, form);
    const bool accepted = show ? show(form) : form.exec() == mrOK;
    try {
        if (accepted)
            apply(main, form);
    } catch (...) {
        // Nothing is saved after a failed read-back; the menus still follow the application
        // list that OK already took over.
        main.BuildApplicationMenus();
        throw;
    }
    // Reached after Cancel too. Without a Settings object only the save is skipped; the menus and
    // the device list are still refreshed.
    if (main.Settings)
        main.SaveSettings(*main.Settings);
    main.BuildApplicationMenus();
    main.RefreshDeviceCombo();
}
