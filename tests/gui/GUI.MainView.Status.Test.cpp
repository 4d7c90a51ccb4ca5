// The main window's status line, read from the view's document.

#include "MainWindowFixture.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "GUI.MainView.Threads.h"
#include "Glimra.Element.h"
#include "StatusLineSupport.h"

#include <QAction>
#include <QApplication>

#include <string>
#include <vector>

namespace {

// Builds 14:05 on the day of the run, because the info text leaves the date out just for a query
// made today.
TDateTime todayAt1405() {
    const TDateTimeParts today = DateTime::DecodeDateTime(DateTime::Today());
    return DateTime::EncodeDateTime(today.Year, today.Month, today.Day, 14, 5);
}

class MainViewStatusGui : public TMainWindowFixture {
protected:
    TGlimraElement* Element(const std::string& id) { return StatusLineSupport::Element(*Window, id); }
    std::string Text(const std::string& id) { return StatusLineSupport::Text(*Window, id); }
    std::string Class(const std::string& id) { return StatusLineSupport::Class(*Window, id); }
    std::string FirstTag(const std::string& id) { return StatusLineSupport::FirstTag(*Window, id); }
    TGlimraElement* FirstChild(TGlimraElement* element) {
        return StatusLineSupport::FirstChildElement(element);
    }

    // Port 1 up with one client, port 2 down with one client, port 3 up without clients.
    void BuildModel() {
        // The three ports share one device GUID, so their keys in Results differ by the port
        // number alone.
        const TGUID guid = Guid::StringToGuid("{6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8}");
        const struct {
            int32_t Port, Status;
            const char* Mac;
        } ports[] = {{1, 1, "00-11-22-33-44-01"}, {2, 2, "00-11-22-33-44-02"}, {3, 1, ""}};
        for (const auto& p : ports) {
            auto list = std::make_unique<TMappingList>();
            list->Index = p.Port;
            list->IfDescr = "Gi1/0/" + std::to_string(p.Port);
            list->OperStatus = p.Status;
            // The list is moved into Results, so the row is completed through the reference that
            // Add returns; list must not be used after this call.
            TMappingList& added = *Window->Results->Add({guid, p.Port}, std::move(list));
            // Tests the first character of the string: port 3 has an empty one and gets no item,
            // which leaves two clients over three ports.
            if (*p.Mac) {
                added.Items.push_back(Window->Results->NewItem());
                added.Items.back()->SetHWAddrText(p.Mac);
            }
        }
        // Also brings the status line up to date: the idle test reads the new counts right after
        // this without calling UpdateStatus.
        Window->FillTree();
    }

    // Lists the port ids in tree order. Filtered nodes stay in the sibling chain, so each node has
    // to be asked whether it is hidden.
    std::vector<std::string> ShownPorts() {
        TArborixStringTree& tree = Window->stMainView->Tree();
        std::vector<std::string> ports;
        for (PArborixNode node = tree.GetFirst(); node; node = node->NextSibling)
            if (!tree.IsFiltered(node))
                ports.push_back(tree.CellText(node, Common::Reporting::rcPortId));
        return ports;
    }

    // Sets the run state and the device counters and nothing else. Sweep and name counters, thread
    // lists and finished stages keep what an earlier step left, and the line changes only once
    // UpdateStatus is called.
    void Run(int32_t devicesDone, int32_t devicesTotal) {
        Window->RunState = rsRunning;
        Window->DevicesDone = devicesDone;
        Window->DevicesTotal = devicesTotal;
    }

    // Takes the fake run back before the window goes: the thread lists may hold null entries and
    // the state may still say running, neither of which belongs to a real thread.
    void TearDown() override {
        if (Window) {
            Window->SweepThreads.clear();
            Window->NameThreads.clear();
            Window->RunState = rsIdle;
        }
    }
};

TEST_F(MainViewStatusGui, IdleWithoutAResultDimsTheFourCounts) {
    Create();
    EXPECT_EQ(Text("state"), "Ready");
    EXPECT_EQ(Class("state"), "chip");
    EXPECT_EQ(Class("progress"), "item hide");
    const struct {
        const char *Id, *Text, *Class;
    } counts[] = {{"ports", "Ports: 0", "item zero"},
                  {"up", "Up: 0", "item up zero"},
                  {"down", "Down: 0", "item down zero"},
                  {"clients", "Clients: 0", "item zero"}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(Text(c.Id), c.Text);
        EXPECT_EQ(Class(c.Id), c.Class);
    }
    EXPECT_EQ(Element("up")->GetAttribute("href", ""), "qvx:up");
    EXPECT_EQ(Element("down")->GetAttribute("href", ""), "qvx:down");
    // Elements with nothing to show stay in the document with the class "hide", so they can still
    // be looked up by id.
    EXPECT_EQ(Class("lost"), "item bad hide");
    EXPECT_EQ(Class("filter"), "item bad hide");
    EXPECT_EQ(Class("info"), "item hide");
    // Glyphs come before the texts; the idle state has none.
    for (const char* id : {"ports", "up", "down", "clients", "lost"})
        EXPECT_EQ(FirstTag(id), "svg") << id;
    EXPECT_EQ(FirstTag("state"), "");

    // The same line after a fill: ports 1 and 3 are up, port 2 is down, and ports 1 and 2 have one
    // client each. The class "zero" goes as soon as a count is above 0.
    BuildModel();
    EXPECT_EQ(Text("ports"), "Ports: 3");
    EXPECT_EQ(Class("ports"), "item");
    EXPECT_EQ(Text("up"), "Up: 2");
    EXPECT_EQ(Text("down"), "Down: 1");
    EXPECT_EQ(Class("down"), "item down");
    EXPECT_EQ(Text("clients"), "Clients: 2");
}

TEST_F(MainViewStatusGui, RunStateTexts) {
    Create();
    // The device text names the device being worked on, so 2 done of 5 reads "3 of 5", whereas
    // sweep and names show the finished count. Unfinished devices win over a sweep, and a sweep
    // wins over names, even when both thread lists are filled. The total decides between singular
    // and plural.
    const struct {
        int32_t DevicesDone, DevicesTotal;
        bool Sweep, Names;
        int32_t SweepDone, SweepTotal, NamesDone, NamesTotal;
        const char* Expected;
    } cases[] = {
        {0, 1, false, false, 0, 0, 0, 0, "Querying 1 of 1 device"},
        {2, 5, true, true, 0, 0, 0, 0, "Querying 3 of 5 devices"},
        {5, 5, true, true, 7, 254, 0, 0, "Scanning 7 of 254 addresses"},
        {5, 5, true, false, 0, 1, 0, 0, "Scanning 0 of 1 address"},
        {5, 5, false, true, 0, 0, 3, 9, "Naming 3 of 9 clients"},
        {5, 5, false, true, 0, 0, 1, 1, "Naming 1 of 1 client"},
        {5, 5, false, false, 0, 0, 0, 0, "Running"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        Run(c.DevicesDone, c.DevicesTotal);
        // One null entry is enough, as the text depends on the list being non-empty and not on the
        // thread in it.
        Window->SweepThreads.assign(c.Sweep ? 1 : 0, nullptr);
        Window->NameThreads.assign(c.Names ? 1 : 0, nullptr);
        Window->SweepDone = c.SweepDone;
        Window->SweepTotal = c.SweepTotal;
        Window->NamesDone = c.NamesDone;
        Window->NamesTotal = c.NamesTotal;
        Window->UpdateStatus();
        EXPECT_EQ(Text("state"), c.Expected);
        EXPECT_EQ(Class("state"), "chip scan");
        EXPECT_EQ(Class("progress"), "item");
    }
    // The counters of the last case still stand here, so this shows that stopping overrides them
    // and hides the progress.
    Window->RunState = rsStopping;
    Window->UpdateStatus();
    EXPECT_EQ(Text("state"), "Stopping");
    EXPECT_EQ(Class("state"), "chip stop");
    EXPECT_EQ(Class("progress"), "item hide");
}

TEST_F(MainViewStatusGui, ProgressWeighsTheDevicesHalf) {
    Create();
    // With both bits set the devices' half counts as complete whatever the counters say, which is
    // why rows with 0 of 4 devices start at 50. Sweep and names add up to 25 each: half a sweep
    // gives 50 + 12.5, and half the names after a finished sweep 75 + 12.5.
    constexpr TRunStages devices = (1u << stSwitchesDone) | (1u << stRoutersDone);
    const struct {
        TRunStages Stages;
        int32_t DevicesDone, DevicesTotal, SweepDone, SweepTotal, NamesDone, NamesTotal;
        int32_t Expected;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 1, 2, 0, 0, 0, 0, 25},
        {1u << stSwitchesDone, 3, 3, 0, 10, 0, 10, 50},
        {devices, 0, 4, 0, 10, 0, 0, 50},
        {devices, 0, 4, 1, 2, 0, 0, 62}, // 62.5 rounds to even
        {devices, 0, 4, 3, 4, 0, 0, 69}, // 68.75
        {devices | (1u << stSweepDone), 0, 4, 0, 0, 1, 2, 88}, // 87.5 rounds to even
        {devices | (1u << stSweepDone) | (1u << stNamesDone), 0, 0, 0, 0, 0, 0, 100},
        {0, 9, 3, 0, 0, 0, 0, 100}, // over-counted devices stay within 100
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        Run(c.DevicesDone, c.DevicesTotal);
        // Every input is written in each case because all cases share one window. ProgressPercent
        // computes from these fields when called, so no UpdateStatus is needed.
        Window->FinishedStages = c.Stages;
        Window->SweepDone = c.SweepDone;
        Window->SweepTotal = c.SweepTotal;
        Window->NamesDone = c.NamesDone;
        Window->NamesTotal = c.NamesTotal;
        EXPECT_EQ(Window->ProgressPercent(), c.Expected);
    }
    Run(4, 4);
    Window->FinishedStages = devices;
    // A total of 0 adds nothing and must not be divided by; with the devices' half complete the
    // result is 50.
    Window->SweepTotal = 0;
    Window->NamesTotal = 0;
    Window->UpdateStatus();
    EXPECT_EQ(Text("progress"), "50%");
    EXPECT_EQ(FirstTag("state"), "svg");
    // The progress element holds the bar, and the bar holds the filled part, whose width repeats
    // the percentage of the text. The pointers are asserted because the next lines follow them.
    TGlimraElement* bar = FirstChild(Element("progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetAttribute("class", ""), "bar");
    ASSERT_NE(FirstChild(bar), nullptr);
    EXPECT_EQ(FirstChild(bar)->GetAttribute("style", ""), "width:50%");
}

TEST_F(MainViewStatusGui, RefreshesDuringARunChangeElementsInPlace) {
    Create();
    BuildModel();
    Run(0, 3);
    Window->UpdateStatus();
    // Kept to compare addresses after the next refresh: equal pointers mean that the texts were
    // changed without replacing the document or its elements.
    TGlimraDocument* document = StatusLineSupport::Document(*Window);
    TGlimraElement* state = Element("state");
    TGlimraElement* ports = Element("ports");
    Window->DevicesDone = 1;
    Window->UpdateStatus();
    EXPECT_EQ(StatusLineSupport::Document(*Window), document);
    EXPECT_EQ(Element("state"), state);
    EXPECT_EQ(Element("ports"), ports);
    EXPECT_EQ(Text("state"), "Querying 2 of 3 devices");
    // One of three devices is a third of the devices' half: 50 / 3 = 16.7, shown as 17.
    EXPECT_EQ(Text("progress"), "17%");
    // A new class rebuilds the line.
    Window->LostDevices = {"a.example"};
    // A rebuild may replace elements, so the pointers saved above are not used past this point and
    // the element is looked up again by id.
    Window->UpdateStatus();
    EXPECT_EQ(Class("lost"), "item bad end");
}

TEST_F(MainViewStatusGui, LostDevicesAndTheRightEnd) {
    Create();
    // "did not respond" needs a single lost device and a count of exactly 1; a count of 2 with one
    // device falls back to "stopped responding". From two devices on, the first is named and the
    // rest counted, so three give "2 other devices".
    const struct {
        std::vector<std::string> Lost;
        int32_t NeverAnswered;
        const char* Expected;
    } cases[] = {
        {{"silent.example"}, 1, "silent.example did not respond"},
        {{"gone.example"}, 0, "gone.example stopped responding"},
        {{"gone.example"}, 2, "gone.example stopped responding"},
        {{"a.example", "b.example"}, 0, "a.example and 1 other device stopped responding"},
        {{"a.example", "b.example", "c.example"}, 1,
         "a.example and 2 other devices stopped responding"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        Window->LostDevices = c.Lost;
        Window->NeverAnsweredCount = c.NeverAnswered;
        Window->UpdateStatus();
        EXPECT_EQ(Text("lost"), c.Expected);
        EXPECT_EQ(Class("lost"), "item bad end");
    }
    // With a lost device the filter error follows it, not at the end mark.
    Window->FilterErrorText = "Invalid regular expression: <x>";
    Window->LastQueryTime = todayAt1405();
    Window->UpdateStatus();
    EXPECT_EQ(Class("filter"), "item bad");
    EXPECT_EQ(Class("info"), "item");
    // The class "end" belongs to the first visible element of lost, filter and info. Once the lost
    // devices are gone it moves to the filter error, and info stays without it.
    Window->LostDevices.clear();
    Window->UpdateStatus();
    EXPECT_EQ(Class("lost"), "item bad hide");
    // The angle brackets come back unchanged, so the message has to enter the document as text and
    // not as a tag.
    EXPECT_EQ(Text("filter"), "Invalid regular expression: <x>");
    EXPECT_EQ(Class("filter"), "item bad end");
    EXPECT_EQ(Window->ShownFilterErrorText, Window->FilterErrorText);
    EXPECT_EQ(Text("info"), "Last query 14:05");
    EXPECT_EQ(Class("info"), "item");
}

TEST_F(MainViewStatusGui, InfoShowsTheLastQueryOrTheLastStep) {
    Create();
    const TDateTime today1405 = todayAt1405();
    Window->LastQueryTime = today1405;
    Window->UpdateStatus();
    EXPECT_EQ(Text("info"), "Last query 14:05");
    EXPECT_EQ(Class("info"), "item end");
    EXPECT_EQ(FirstTag("info"), "svg");
    // A TDateTime counts in days, so minus 1 is the same time yesterday, and the date now has to
    // appear before the time.
    Window->LastQueryTime = today1405 - 1;
    Window->UpdateStatus();
    EXPECT_EQ(Text("info"), "Last query " + DateTime::DateTimeToText(today1405 - 1, false) +
                                " 14:05");
    // LastQueryTime is still set, yet during a run the last step takes its place.
    Run(0, 2);
    Window->LastStepHost = "core.example";
    Window->LastStepCaption = "Reading ports";
    Window->UpdateStatus();
    EXPECT_EQ(Text("info"), "core.example → Reading ports");
    EXPECT_EQ(Class("info"), "item dim end");
    // Host and caption of the last step are kept, but a stopping run shows neither.
    Window->RunState = rsStopping;
    Window->UpdateStatus();
    EXPECT_EQ(Text("info"), "");
    EXPECT_EQ(Class("info"), "item dim hide");
}

TEST_F(MainViewStatusGui, ChipsToggleThePortStateFilter) {
    Create();
    BuildModel();
    ASSERT_EQ(ShownPorts(), (std::vector<std::string>{"1", "2", "3"}));
    // Through the view's link event, queued.
    StatusLineSupport::ClickLink(*Window, "qvx:up");
    // The click has only been queued, so the filter is unchanged until events are processed. The
    // states are 0 for all ports, 1 for up and 2 for down.
    EXPECT_EQ(Window->PortFilterState(), 0);
    QApplication::processEvents();
    EXPECT_EQ(Window->PortFilterState(), 1);
    EXPECT_TRUE(Window->acShowUpPorts->isChecked());
    EXPECT_EQ(ShownPorts(), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(Class("up"), "item up on");
    EXPECT_EQ(Class("down"), "item down");

    // Calls the handler directly while the up filter is active: the new choice replaces the old
    // one, so "on" moves from one chip to the other.
    Window->hvStatusAnchorClick(nullptr, "qvx:down");
    QApplication::processEvents();
    EXPECT_EQ(Window->PortFilterState(), 2);
    EXPECT_EQ(ShownPorts(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Class("up"), "item up");
    EXPECT_EQ(Class("down"), "item down on");

    // A second click on the active chip clears the filter.
    Window->hvStatusAnchorClick(nullptr, "qvx:down");
    QApplication::processEvents();
    EXPECT_EQ(Window->PortFilterState(), 0);
    EXPECT_EQ(ShownPorts(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Class("down"), "item down");

    // An unknown command, a web address and an empty link must all leave the filter off.
    for (const char* other : {"qvx:all", "https://example.com/", ""}) {
        Window->hvStatusAnchorClick(nullptr, other);
        QApplication::processEvents();
        EXPECT_EQ(Window->PortFilterState(), 0) << other;
    }
}

TEST_F(MainViewStatusGui, NothingWhileTheWindowIsHidden) {
    Create();
    Window->hide();
    Window->LostDevices = {"a.example"};
    // A hidden window skips the refresh, so the element keeps its class although a device is now
    // lost.
    Window->UpdateStatus();
    EXPECT_EQ(Class("lost"), "item bad hide");
}

} // namespace
