// The main window's file commands: loading and saving reports, printing the result, and
// exporting and importing the settings.

#include "GUI.MainView.h"

#include "GUI.AppStart.h"
#include "GUI.Common.Messages.h"
#include "GUI.ExtApps.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.TreeFit.h"
#include "GUI.Types.h"
#include "General.Lang.h"
#include "Reporting.TXT.h"
#include "Streams.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

using GUI::AppStart::Translate;

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// "XML files|*.xml" as Qt writes it: "XML files (*.xml)".
QString qtFilter(int32_t kind) {
    // value() gives an empty string where a part is missing, so an entry without "|" still yields
    // a filter instead of reading past the list.
    const QStringList parts = qs(GUI::Types::FileFilter(kind)).split('|');
    return parts.value(0) + " (" + parts.value(1) + ")";
}

// The extension of a Qt filter, without the dot ("XML files (*.xml)" gives "xml").
QString filterSuffix(const QString& filter) {
    // The search runs from the right, so of several patterns the last one counts: "(*.htm *.html)"
    // gives "html". chopped(1) drops the closing bracket.
    const qsizetype dot = filter.lastIndexOf("*.");
    return dot < 0 ? QString() : filter.mid(dot + 2).chopped(1);
}

// An empty string stands for "nothing chosen"; the callers test for it before they touch a file.
std::string chosenFile(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::string() : files.first().toStdString();
}

// The text report with each cell on one line: controls and line breaks as their pictures.
class TPrintReportWriter : public TTextReportWriter {
public:
    using TTextReportWriter::TTextReportWriter;
    using TTextReportWriter::WriteCell;
    // PrintableLines splits the finished report at line feeds, so a raw one inside a cell would
    // tear its row into two printed lines. The using-declaration above keeps base overloads
    // visible that this override would otherwise hide.
    void WriteCell(const std::string& text) override {
        TTextReportWriter::WriteCell(GUI::MainView::DisplayText(text));
    }
    void WriteHeader(const std::vector<std::string>& values) override {
        std::vector<std::string> shown;
        for (const std::string& value : values)
            shown.push_back(GUI::MainView::DisplayText(value));
        TTextReportWriter::WriteHeader(shown);
    }
};

// The applications as name, command and shortcut, for comparing two lists.
using TAppEntries = std::vector<std::tuple<std::string, std::string, TShortCut>>;

// A copy by value, so it stays as it was when the list is cleared or loaded again. Order counts in
// the comparison: the same applications in another order are a difference.
TAppEntries appEntries(const TExtAppList& apps) {
    TAppEntries entries;
    for (size_t i = 0; i < apps.Count(); ++i)
        entries.emplace_back(apps[i].Name, apps[i].ExecPath, apps[i].ShortCut);
    return entries;
}

// Carries over exactly the three values appEntries takes; an application property added later must
// go into both, or a declined import would lose it.
void restoreApps(TExtAppList& apps, const TAppEntries& entries) {
    apps.Clear();
    for (const auto& [name, command, shortCut] : entries)
        apps.Add(name, command, shortCut);
}

// Asks before imported applications replace the current ones: they run from menu items
// whose names need not say what they start.
bool confirmImportedApps(const TExtAppList& apps) {
    using GUI::FormHtmlView::HtmlEscape;
    // The message is shown as HTML, so names and commands from the imported file are escaped;
    // otherwise markup in them could change or hide what the list shows.
    std::string html = HtmlEscape(Translate(
        "The imported settings contain these external applications. Each runs its command "
        "when chosen from the Open menus. Adopt them?"));
    html += "<ul>";
    for (size_t i = 0; i < apps.Count(); ++i)
        html += "<li><b>" + HtmlEscape(apps[i].Name) + "</b>: <code>" +
                HtmlEscape(apps[i].ExecPath) + "</code></li>";
    html += "</ul>";
    // 0 is the first button, Adopt Applications. Every other result counts as keeping the current
    // list.
    return GUI::Common::ShowMessageBox(bkSecurity, html,
                                       {Translate("Adopt Applications"),
                                        Translate("Keep Current Applications")}) == 0;
}

} // namespace

namespace GUI::MainView {

// The extension wins over the chosen filter: "ports.HTM" saved under filter 1 gives 4. With an
// unknown extension or none, filterIndex comes back unchanged and unchecked; acSaveFile checks its
// range.
int32_t ReportFilterIndex(const std::string& fileName, int32_t filterIndex) {
    std::string extension = std::filesystem::path(fileName).extension().string();
    // The cast to uint8_t matters where char is signed: std::tolower is undefined for negative
    // values, which bytes of non-ASCII names would be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return char(std::tolower(uint8_t(c))); });
    const struct {
        const char* extension;
        int32_t index;
    } kinds[] = {{".xml", 1}, {".json", 2}, {".csv", 3}, {".htm", 4}, {".html", 4}, {".txt", 5}};
    for (const auto& kind : kinds)
        if (extension == kind.extension)
            return kind.index;
    return filterIndex;
}

} // namespace GUI::MainView

// ---- Load and save ------------------------------------------------------------------------

std::string TfmMain::chooseXmlToOpen(const std::string& title) {
    // The title arrives untranslated and is translated here. Loading a report and importing
    // settings share this dialog; a cancelled one returns an empty string.
    QFileDialog dialog(this, qs(Translate(title)));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qtFilter(0));
    if (runDialog(dialog) != QDialog::Accepted)
        return {};
    return chosenFile(dialog);
}

void TfmMain::acLoadExecute() {
    const std::string fileName = chooseXmlToOpen("Load");
    if (!fileName.empty())
        acLoadFile(fileName);
}

void TfmMain::acLoadFile(const std::string& FileName) {
    // The view goes before the results, because the tree's node data hold plain pointers into the
    // lists that Results owns.
    ClearView();
    Results->Clear();
    SetWindowTitle(FileName);
    try {
        Results->LoadFromXML(FileName);
    } catch (...) {
        // Nothing of a file that did not load stays behind the cleared view.
        Results->Clear();
        SetWindowTitle({});
        UpdateActions();
        throw;
    }
    // Reached only after a complete load. The tree is filled first, since the filter works on its
    // rows.
    FillTree();
    ApplyFilter();
    UpdateActions();
}

void TfmMain::acSaveExecute() {
    QFileDialog dialog(this, qs(Translate("Save")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // XML, JSON, CSV, HTML, TXT.
    const QStringList filters = {qtFilter(0), qtFilter(3), qtFilter(2), qtFilter(4), qtFilter(1)};
    // The order of this list is the format number: position plus one is what acSaveFile's switch
    // expects. The arguments of qtFilter follow a different numbering, so the two must not be
    // mixed up.
    dialog.setNameFilters(filters);
    // Needed for the type selected at the start, because filterSelected reports later choices
    // only.
    dialog.setDefaultSuffix("xml");
    // A name typed without extension takes the chosen type's.
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& filter) { dialog.setDefaultSuffix(filterSuffix(filter)); });
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const std::string fileName = chosenFile(dialog);
    if (fileName.empty())
        return;
    // JSON is at position 1 and so becomes 2. A filter that is not in the list gives -1 + 1 = 0,
    // which acSaveFile refuses unless the extension has settled the format.
    acSaveFile(fileName, GUI::MainView::ReportFilterIndex(
                             fileName, int32_t(filters.indexOf(dialog.selectedNameFilter())) + 1));
}

void TfmMain::acSaveFile(const std::string& FileName, int32_t FilterIndex) {
    // Checked before anything is changed, so a wrong index leaves both the caption and the disk as
    // they were.
    if (FilterIndex < 1 || FilterIndex > 5)
        throw ERangeError(
            General::Lang::Format("Unexpected export format index %d", {FilterIndex}));
    std::string description;
    GetRunDescription(description);
    // Set before the switch, so whichever format is written finds the description of the current
    // run.
    Results->Caption = description;
    switch (FilterIndex) {
    case 1:
        Results->SaveToXML(FileName);
        // XML is the format acLoadFile can read back, so only this save makes the file the
        // window's document; the other formats leave the title alone.
        SetWindowTitle(FileName);
        break;
    case 2: Results->SaveToJSON(FileName); break;
    case 3: Results->SaveToCSV(FileName); break;
    case 4: Results->SaveToHTML(FileName); break;
    case 5: Results->SaveToText(FileName); break;
    }
}

// ---- Printing -----------------------------------------------------------------------------

std::vector<std::string> TfmMain::PrintableLines() {
    if (Results->Count() == 0)
        return {}; // an empty result prints nothing, not even the header
    TMemoryStream stream;
    {
        // The inner block ends the writer's life before the stream is read, so whatever it still
        // writes when destroyed is in the data too.
        TPrintReportWriter writer(stream);
        Results->Export(writer);
    }
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\nb\n" gives two lines: after the last line feed start equals the size and the loop ends
    // without an extra empty line. Empty lines in between are kept, and a last line without a line
    // feed is taken up to the end.
    while (start < stream.Data.size()) {
        size_t end = stream.Data.find('\n', start);
        if (end == std::string::npos)
            end = stream.Data.size();
        std::string line = stream.Data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (!lines.empty())
        lines.erase(lines.begin()); // the report's title line
    return lines;
}

void TfmMain::PrintLines(QPrinter& Printer, const std::vector<std::string>& Lines) {
    // Returns before the painter begins, so an empty result starts no print job.
    if (Lines.empty())
        return;
    // Set before begin(), so that the first page already has it and width() and height() below
    // measure the landscape page.
    Printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&Printer))
        throw Exception(Translate("The printer could not start the document"));
    // The painter's origin is the printable rectangle's corner; 8 mm margins inside it.
    const int32_t marginX = int32_t(std::lround(Printer.logicalDpiX() * 8 / 25.4));
    // Converts millimetres to device dots: at 600 dpi, 600 * 8 / 25.4 = 188.98, rounded to 189.
    const int32_t marginY = int32_t(std::lround(Printer.logicalDpiY() * 8 / 25.4));
    const QRect area(marginX, marginY, Printer.width() - 2 * marginX,
                     Printer.height() - 2 * marginY);
    std::vector<QString> texts;
    texts.reserve(Lines.size());
    for (const std::string& line : Lines)
        texts.push_back(qs(line));
    QFont font("DejaVu Sans Mono");
    font.setStyleHint(QFont::Monospace);
    // Measures with the printer's metrics, not the screen's. It leaves the shared font at the size
    // tried last, which is why the size is set once more after the search.
    auto widest = [&](int32_t size) {
        font.setPointSize(size);
        const QFontMetrics metrics(font, &Printer);
        int32_t width = 0;
        for (const QString& text : texts)
            width = std::max(width, int32_t(metrics.horizontalAdvance(text)));
        return width;
    };
    // Binary search for the largest size at which the widest line fits. The first try is (2 + 72 +
    // 1) / 2 = 37. Rounding up guarantees progress: with 5 and 6 left it tries 6, while rounding
    // down would try 5 for ever. Size 2 is the floor and is taken even if nothing fits.
    int32_t low = 2, high = 72;
    while (low < high) {
        const int32_t middle = (low + high + 1) / 2;
        if (widest(middle) <= area.width())
            low = middle;
        else
            high = middle - 1;
    }
    font.setPointSize(low);
    painter.setFont(font);
    const QFontMetrics metrics(font, &Printer);
    const int32_t lineHeight = metrics.boundingRect("Ag").height();
    int32_t y = area.top();
    for (const QString& text : texts) {
        // The second condition keeps a line on the current page when nothing stands there yet, so
        // a line taller than the area does not leave a blank page before it.
        if (y + lineHeight > area.bottom() && y > area.top()) {
            Printer.newPage();
            painter.setFont(font);
            y = area.top();
        }
        // drawText places the baseline, so the ascent is added to the top of the line.
        painter.drawText(QPoint(area.left(), y + metrics.ascent()), text);
        y += lineHeight;
    }
    painter.end();
}

void TfmMain::acPrintExecute() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName("Velmora");
    int result;
    // An assigned OnRunPrintDialog takes the place of the real dialog and must return a QDialog
    // result.
    if (OnRunPrintDialog) {
        result = OnRunPrintDialog(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        result = dialog.exec();
    }
    // Done after a cancelled dialog as well, hence before the result is looked at.
    CountPrinters();
    UpdateActions();
    if (result != QDialog::Accepted)
        return;
    PrintLines(printer, PrintableLines());
}

// ---- Settings export and import -----------------------------------------------------------

void TfmMain::acExportSettingsExecute() {
    QFileDialog dialog(this, qs(Translate("Export Settings")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setNameFilter(qtFilter(0));
    dialog.setDefaultSuffix("xml");
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const std::string fileName = chosenFile(dialog);
    if (!fileName.empty())
        acExportSettingsFile(fileName);
}

void TfmMain::acExportSettingsFile(const std::string& FileName) {
    // Written fresh beside the target, then renamed over it: nothing of an overwritten file
    // stays, and a failed write keeps it.
    const std::string fresh = FileName + ".export";
    std::error_code error;
    // Clears what an interrupted export may have left under this name. The error code overload
    // keeps a missing file from raising an exception.
    std::filesystem::remove(fresh, error);
    {
        // The block closes the settings file before it is renamed.
        TXMLIniFile ini(fresh);
        SaveSettings(ini);
    }
    // Replaces an existing target. This overload throws when it fails, so the caller learns that
    // the export did not arrive.
    std::filesystem::rename(fresh, FileName);
}

void TfmMain::acImportSettingsExecute() {
    const std::string fileName = chooseXmlToOpen("Import Settings");
    if (!fileName.empty())
        acImportSettingsFile(fileName);
}

void TfmMain::acImportSettingsFile(const std::string& FileName) {
    if (!std::filesystem::is_regular_file(FileName))
        throw Exception(General::Lang::Format(Translate("File not found: %s"), {FileName}));
    TXMLIniFile ini(FileName);
    TExtAppList& apps = GUI::ExtApps::ExtApps();
    // Taken before LoadSettings, which changes the very list that apps refers to; afterwards there
    // would be nothing left to compare with or return to.
    const TAppEntries current = appEntries(apps);
    LoadSettings(ini);
    // The question appears only if the list differs. Declining brings back the applications alone;
    // the other imported settings stay.
    if (appEntries(apps) != current && !confirmImportedApps(apps))
        restoreApps(apps, current);
    // Built after the decision, so declined applications never reach the menus.
    BuildApplicationMenus();
    BuildLanguageMenu();
    // Saved last, so the stored settings hold the list as decided and not the one just read.
    if (Settings)
        SaveSettings(*Settings);
    UpdateActions();
}
