// The main window's status line: the nine items, the progress and the port-state chips.

#include "GUI.AppStart.h"
#include "GUI.FormHtmlView.h"
#include "GUI.MainView.h"
#include "GUI.SharedStyle.h"
#include "General.Lang.h"

#include <QAction>
#include <QBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using GUI::AppStart::Translate;
using GUI::AppStart::TranslateFormat;
using GUI::AppStart::TranslatePluralFormat;

// Each stage is one bit at the position of its enum value, so a stage with value 2 is tested with
// the mask 4.
bool hasStage(TRunStages stages, TRunStage stage) {
    return (stages & (1u << stage)) != 0;
}

// A finished stage counts in full even if its total is 0, so a stage with nothing to do cannot
// hold the progress back. An unfinished one with total 0 gives 0 and avoids the division.
double share(bool done, int32_t count, int32_t total) {
    if (done)
        return 1;
    return total > 0 ? double(count) / total : 0;
}

// The classes of a count chip: " zero" dims an empty count.
std::string countClass(const std::string& base, int32_t count) {
    return count == 0 ? base + " zero" : base;
}

} // namespace

namespace GUI::MainView {

// Built at the first call and kept, so later calls return the same text. The class names have to
// match those that UpdateStatus assigns.
const std::string& MainStatusCss() {
    static const std::string css =
        GUI::SharedStyle::StatusCss() +
        "a.item{color:inherit;text-decoration:none;padding:2px 8px;border-radius:10px}"
        "a.item:hover{background:var(--chip)}"
        "a.on{background:var(--chip);font-weight:600}"
        ".zero{opacity:.55}"
        ".up svg{color:var(--accent)}"
        ".down svg{color:var(--red)}"
        ".bar{display:inline-block;vertical-align:middle;width:120px;height:8px;"
        "border-radius:4px;background:var(--track);overflow:hidden}"
        ".bar span{display:block;height:8px;border-radius:4px;background:var(--fill-info)}";
    return css;
}

} // namespace GUI::MainView

// Devices make up half of the result, the sweep and the names a quarter each. With 1 of 4 devices,
// 128 of 256 addresses and no names done, it is 25 * (0.5 + 0.5 + 0) = 25. A sum of 12.5 gives 12.
// The cap at 100 covers counts that run past their totals.
int32_t TfmMain::ProgressPercent() {
    // Switches and routers share one counter, so the device share is complete only when both
    // stages are.
    const bool devicesDone =
        hasStage(FinishedStages, stSwitchesDone) && hasStage(FinishedStages, stRoutersDone);
    const double d = share(devicesDone, DevicesDone, DevicesTotal);
    const double s = share(hasStage(FinishedStages, stSweepDone), SweepDone.load(), SweepTotal);
    const double n = share(hasStage(FinishedStages, stNamesDone), NamesDone.load(), NamesTotal);
    // nearbyint rounds halves to even under the default rounding mode.
    return std::min(100, int32_t(std::nearbyint(25 * (2 * d + s + n))));
}

// Rebuilds the whole line from the current members each time, so a caller needs only to change
// them and call this. While the window is hidden nothing is updated, so the line needs another
// call once the window is visible.
void TfmMain::UpdateStatus() {
    if (!isVisible())
        return;
    using GUI::SharedStyle::MakeStatusPart;
    // Read once, so that all parts of this refresh agree even if another thread changes the state
    // meanwhile.
    const TRunState state = RunState.load();

    std::string stateClass = "chip", stateText, stateIcon;
    if (state == rsIdle) {
        stateText = Translate("Ready");
    } else if (state == rsStopping) {
        stateClass = "chip stop";
        stateText = Translate("Stopping");
        stateIcon = "STATUS_STOP_SVG";
    } else {
        stateClass = "chip scan";
        stateIcon = "STATUS_SCAN_SVG";
        // The tests run in order of precedence: while devices remain, their text is shown even if
        // a sweep is also running. The device number is the one in progress, hence the "+ 1": with
        // 0 of 5 done it reads "Querying 1 of 5 devices". Addresses and names show the finished
        // count instead.
        if (DevicesDone < DevicesTotal)
            stateText = TranslatePluralFormat("Querying %d of %d device",
                                              "Querying %d of %d devices", DevicesTotal,
                                              {int64_t(DevicesDone + 1), int64_t(DevicesTotal)});
        else if (!SweepThreads.empty())
            stateText = TranslatePluralFormat("Scanning %d of %d address",
                                              "Scanning %d of %d addresses", SweepTotal,
                                              {int64_t(SweepDone.load()), int64_t(SweepTotal)});
        else if (!NameThreads.empty())
            stateText = TranslatePluralFormat("Naming %d of %d client",
                                              "Naming %d of %d clients", NamesTotal,
                                              {int64_t(NamesDone.load()), int64_t(NamesTotal)});
        else
            stateText = Translate("Running");
    }

    std::string lostText;
    // The wording for a single device depends on whether it never answered or answered before and
    // then stopped.
    if (LostDevices.size() == 1) {
        lostText = TranslateFormat(NeverAnsweredCount == 1 ? "%s did not respond"
                                                           : "%s stopped responding",
                                   {LostDevices[0]});
    } else if (LostDevices.size() > 1) {
        // The first device is named and the rest are counted: 3 lost devices give the first name
        // "and 2 other devices". The plural form follows this remainder, not the full count.
        const int64_t others = int64_t(LostDevices.size() - 1);
        lostText = TranslatePluralFormat("%s and %d other device stopped responding",
                                         "%s and %d other devices stopped responding", others,
                                         {LostDevices[0], others});
    }

    std::string infoClass = "item", infoText, infoIcon;
    // During a run this item shows the latest step, otherwise the time of the last query. While
    // stopping, the text stays empty, which hides the item below.
    if (state != rsIdle) {
        infoClass = "item dim";
        if (state == rsRunning && !LastStepHost.empty())
            infoText = General::Lang::Format("%s → %s", {LastStepHost, Translate(LastStepCaption)});
    } else {
        infoIcon = "STATUS_CLOCK_SVG";
        // Zero means that there is no query to report. The date is put before the time only if the
        // query was not today.
        if (LastQueryTime != 0) {
            std::string when = DateTime::FormatShortTime(LastQueryTime);
            if (DateTime::DateOf(LastQueryTime) != DateTime::Today())
                when = DateTime::DateTimeToText(LastQueryTime, false) + " " + when;
            infoText = TranslateFormat("Last query %s", {when});
        }
    }

    const std::string filterText = FilterErrorText;
    ShownFilterErrorText = filterText;

    // The first of lost, filter and info with a text starts the right-hand group.
    std::string lostClass = "item bad", filterClass = "item bad";
    // Tracks whether the group's first visible item has been found. With no lost device but a
    // filter error and an info text, lost gets "hide", filter gets "end" and info gets neither.
    bool endPlaced = false;
    using TTextClass = std::pair<const std::string*, std::string*>;
    for (auto [text, cls] : {TTextClass{&lostText, &lostClass}, TTextClass{&filterText, &filterClass},
                             TTextClass{&infoText, &infoClass}}) {
        if (text->empty()) {
            *cls += " hide";
        } else if (!endPlaced) {
            *cls += " end";
            endPlaced = true;
        }
    }

    const int32_t portFilter = PortFilterState();
    // The mark of the active filter takes precedence over dimming, so a chosen filter stays
    // visible as chosen even when its count is 0.
    auto chipClass = [](const std::string& base, int32_t count, bool on) {
        return on ? base + " on" : countClass(base, count);
    };

    // Every refresh passes the same ids in the same order. Items with nothing to show get the
    // "hide" class instead of being left out.
    std::vector<TStatusPart> parts;
    parts.push_back(MakeStatusPart("state", stateClass, stateIcon, stateText));
    TStatusPart progress;
    progress.Id = "progress";
    progress.FixedSize = true;
    // The bar is shown only while running; when stopping, it is hidden although the state chip
    // still shows activity.
    if (state == rsRunning) {
        const int32_t p = ProgressPercent();
        progress.Cls = "item";
        progress.Html = General::Lang::Format(
            "<span class=\"bar\"><span style=\"width:%d%%\"></span></span>%d%%",
            {int64_t(p), int64_t(p)});
    } else {
        progress.Cls = "item hide";
    }
    parts.push_back(progress);
    // Counts as 0 while there is no result list.
    const int32_t lines = Results ? int32_t(Results->Count()) : 0;
    parts.push_back(MakeStatusPart("ports", countClass("item", lines), "STATUS_PORTS_SVG",
                                   TranslateFormat("Ports: %d", {int64_t(lines)})));
    parts.push_back(MakeStatusPart("up", chipClass("item up", PortsUp, portFilter == 1),
                                   "STATUS_UP_SVG", TranslateFormat("Up: %d", {int64_t(PortsUp)})));
    // Applies to the part just added, so it must directly follow its push_back.
    // hvStatusAnchorClick compares against this exact text.
    parts.back().Href = "qvx:up";
    parts.push_back(MakeStatusPart("down", chipClass("item down", PortsDown, portFilter == 2),
                                   "STATUS_DOWN_SVG",
                                   TranslateFormat("Down: %d", {int64_t(PortsDown)})));
    parts.back().Href = "qvx:down";
    parts.push_back(MakeStatusPart("clients", countClass("item", DeviceCount), "STATUS_CLIENTS_SVG",
                                   TranslateFormat("Clients: %d", {int64_t(DeviceCount)})));
    parts.push_back(MakeStatusPart("lost", lostClass, "STATUS_LOST_SVG", lostText));
    parts.push_back(MakeStatusPart("filter", filterClass, "", filterText));
    parts.push_back(MakeStatusPart("info", infoClass, infoIcon, infoText));
    hvStatus->SetLine(parts, GUI::MainView::MainStatusCss());
}

void TfmMain::createStatusLine(QWidget* parent, QBoxLayout* column) {
    hvStatus = new GUI::FormHtmlView::TGlimraHtmlView(parent);
    hvStatus->SetAutoSize(true);
    // The callback captures this, so the main window has to outlive any click delivered by the
    // view.
    hvStatus->Core()->OnAnchorClick = [this](void* sender, TGlimraElement*, const std::string& url) {
        hvStatusAnchorClick(sender, url);
    };
    column->addWidget(hvStatus);
}

// Turns a click on the up or down chip into a change of the port filter; other links are ignored.
void TfmMain::hvStatusAnchorClick(void*, const std::string& URL) {
    int32_t wanted;
    if (URL == "qvx:up")
        wanted = 1;
    else if (URL == "qvx:down")
        wanted = 2;
    else
        return;
    // Not inside the view's own click handling.
    QueueCall([this, wanted] {
        // Clicking the chip of the active filter returns to showing all ports. The filter state is
        // read when the queued call runs, so two quick clicks on one chip switch it on and off
        // again.
        const int32_t next = PortFilterState() == wanted ? 0 : wanted;
        // The order has to match the values of PortFilterState: 0 all, 1 up, 2 down.
        QAction* actions[] = {acShowAllPorts, acShowUpPorts, acShowDownPorts};
        actions[next]->setChecked(true);
        // Called directly because setChecked does not emit QAction's triggered signal.
        ShowPortFilterChange();
    });
}

void TfmMain::hvStatusResize(void*) {
    hvStatus->AdjustHeight();
}
