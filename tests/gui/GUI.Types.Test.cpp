/*
 * Checks the shared helpers of the GUI: the address queue without duplicates, file filters, colour
 * arithmetic, the named colour list, input exceptions, the random delay and the check for required
 * fields. Most cases are tables of inputs and expected values, run under SCOPED_TRACE so a failure
 * names its row. Where an exception's text matters, the call sits in a try block followed by
 * ADD_FAILURE, because a plain throw check would not see the message. Only the last test needs the
 * Qt application, since it works with real focus.
 */
#include "GUI.Types.h"

#include "GuiTestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TIPAddr ip(const char* text) {
    return NetUtil::StrToIPAddr(text);
}

// Empties the queue, oldest address first, and relies on Dequeue() returning false once nothing is
// left.
std::vector<TIPAddr> drain(TIPAddrUniqueQueue& queue) {
    std::vector<TIPAddr> out;
    TIPAddr address;
    while (queue.Dequeue(address))
        out.push_back(address);
    return out;
}

} // namespace

TEST(GUITypesTest, UniqueQueueKeepsEachAddressOnceAndNeverTheEmptyOne) {
    const struct {
        const char* name;
        std::vector<TIPAddr> input;
        std::vector<TIPAddr> expected;
    } cases[] = {
        {"twice", {ip("10.0.0.1"), ip("10.0.0.1")}, {ip("10.0.0.1")}},
        {"empty address", {TIPAddr{}, ip("10.0.0.2"), TIPAddr{}}, {ip("10.0.0.2")}},
        {"order kept",
         {ip("10.0.0.3"), ip("10.0.0.1"), ip("10.0.0.3"), ip("::1")},
         {ip("10.0.0.3"), ip("10.0.0.1"), ip("::1")}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TIPAddrUniqueQueue queue;
        for (const TIPAddr& address : c.input)
            queue.Enqueue(address);
        EXPECT_EQ(queue.Count(), c.expected.size());
        // Queued has to hold exactly the waiting addresses: as many as Count() while filling, and
        // none after draining. An entry left behind would keep its address out for good.
        EXPECT_EQ(queue.Queued.size(), c.expected.size());
        EXPECT_EQ(drain(queue), c.expected);
        EXPECT_TRUE(queue.Queued.empty());
    }
}

TEST(GUITypesTest, UniqueQueueTakesAnAddressAgainAfterDequeueOrClear) {
    TIPAddrUniqueQueue queue;
    queue.Enqueue(ip("10.0.0.1"));
    queue.Enqueue(ip("10.0.0.2"));
    TIPAddr first;
    ASSERT_TRUE(queue.Dequeue(first));
    EXPECT_EQ(first, ip("10.0.0.1"));
    queue.Enqueue(ip("10.0.0.1"));
    queue.Enqueue(ip("10.0.0.2"));
    // The first address had left the queue, so it is accepted again and goes to the end. The
    // second was still waiting, so its repeat is ignored and it keeps its place.
    EXPECT_EQ(drain(queue), (std::vector<TIPAddr>{ip("10.0.0.2"), ip("10.0.0.1")}));

    queue.Enqueue(ip("10.0.0.5"));
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    queue.Enqueue(ip("10.0.0.5"));
    EXPECT_EQ(drain(queue), std::vector<TIPAddr>{ip("10.0.0.5")});
    TIPAddr none;
    EXPECT_FALSE(queue.Dequeue(none));
}

TEST(GUITypesTest, FileFilterNamesEachKind) {
    const char* expected[] = {"XML files|*.xml",   "TXT files|*.txt",  "CSV files|*.csv",
                              "JSON files|*.json", "HTML files|*.htm", "SVG files|*.svg"};
    for (int32_t index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GUI::Types::FileFilter(index), expected[index]);
    }
    // The values just outside the valid range of 0 to 5, one on each side.
    for (int32_t index : {-1, 6}) {
        SCOPED_TRACE(index);
        try {
            GUI::Types::FileFilter(index);
            ADD_FAILURE() << "no exception";
        } catch (const ERangeError& error) {
            EXPECT_EQ(error.Message, "File filter index out of range: " + std::to_string(index));
        }
    }
}

TEST(GUITypesTest, LightenAndDarkenMoveEachChannelRoundingHalvesUp) {
    // The amount moved is what gets rounded, not the result. Half of 255 is 127.5, which becomes
    // 128, so black lightens to 0x80 and white darkens to 255 - 128 = 0x7F. In the third row,
    // channel 10 lightens by 24.5, taken as 25, to 35 (0x23), and darkens by 1 to 9.
    const struct {
        TColor color;
        int32_t percent;
        TColor lighter;
        TColor darker;
    } cases[] = {
        {0x000000, 50, 0x808080, 0x000000}, {0xFFFFFF, 50, 0xFFFFFF, 0x7F7F7F},
        {0x0A6432, 10, 0x237447, 0x095A2D}, // channels 10, 100, 50 (B G R) each on its own
        {0x123456, 0, 0x123456, 0x123456},  {0x123456, 100, 0xFFFFFF, 0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(GUI::Types::LightenColor(c.color, c.percent), c.lighter);
        EXPECT_EQ(GUI::Types::DarkenColor(c.color, c.percent), c.darker);
    }
}

TEST(GUITypesTest, NamedColorsFollowThePickerList) {
    // The stale entry shows that the call replaces the vector's contents: afterwards index 0 holds
    // the first colour of the list.
    std::vector<TNamedColor> items{{"stale", 1}};
    GUI::Types::AddNamedColors(items);
    ASSERT_EQ(items.size(), 141u);
    // Positions are part of what is checked. One name occurs at both 49 and 91, so a name does not
    // identify a single entry.
    const struct {
        size_t index;
        const char* name;
        TColor color; // 0x00BBGGRR
    } rows[] = {
        {0, "Indian red", 0x5C5CCD},         {40, "Amethyst", 0xCC6699},
        {49, "Medium slate blue", 0xEE687B}, {91, "Medium slate blue", 0xEE687B},
        {133, "Light grey", 0xD3D3D3},       {140, "Dark slate gray", 0x4F4F2F},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(items[row.index].Name, row.name);
        EXPECT_EQ(items[row.index].Color, row.color);
    }
    EXPECT_TRUE(std::none_of(items.begin(), items.end(),
                             [](const TNamedColor& item) { return item.Name == "Black"; }));
}

TEST(GUITypesTest, InputExceptionsCarryPlainAndHtmlTexts) {
    const EInputFailed plain("a < b");
    EXPECT_EQ(plain.Message, "a < b");
    EXPECT_EQ(plain.HtmlText, "");

    // The same arguments fill both texts, but in the HTML one each is escaped and set in bold, so
    // a value with angle brackets cannot act as markup.
    const EInputFailed formatted = EInputFailed::CreateFmt("Port %d of %s", {int64_t(3), "<sw>"});
    EXPECT_EQ(formatted.Message, "Port 3 of <sw>");
    EXPECT_EQ(formatted.HtmlText, "Port <b>3</b> of <b>&lt;sw&gt;</b>");

    try {
        // Caught as EAbort and then cast to EInputFailed, which proves that the exception is both;
        // a failed reference cast would throw std::bad_cast.
        throw EValueNeeded("Host name");
    } catch (const EAbort& error) { // silent for the application's hook
        EXPECT_EQ(error.Message, "Host name is required");
        EXPECT_EQ(dynamic_cast<const EInputFailed&>(error).HtmlText,
                  "<b>Host name</b> is required");
    }
}

TEST(GUITypesTest, JitterStaysWithinASecond) {
    // Both start values lie outside the range of 0 to 999, so the first delay replaces them. With
    // 5000 evenly spread draws, missing the lowest or highest 50 values is practically impossible.
    int32_t lowest = 1000, highest = -1;
    for (int i = 0; i < 5000; ++i) {
        const int32_t delay = GUI::Types::JitterDelayMs();
        lowest = std::min(lowest, delay);
        highest = std::max(highest, delay);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LT(lowest, 50);
    EXPECT_LE(highest, 999);
    EXPECT_GT(highest, 950);
}

TEST(GUITypesGui, RequireValueFocusesAnEmptyFieldAndNamesIt) {
    GuiTestSupport::Application();
    QWidget window;
    auto* filled = new QLineEdit("switch-1", &window);
    auto* empty = new QLineEdit(&window);
    empty->move(0, 40);
    window.show();
    window.activateWindow();
    // The focus starts on the filled field, so finding it on the empty one later can only be the
    // work of RequireValue().
    filled->setFocus();
    GuiTestSupport::ProcessEventsUntil([&] { return filled->hasFocus(); });

    EXPECT_NO_THROW(GUI::Types::RequireValue(filled, "Host name"));
    try {
        GUI::Types::RequireValue(empty, "Host name");
        ADD_FAILURE() << "no exception";
    } catch (const EValueNeeded& error) {
        EXPECT_EQ(error.Message, "Host name is required");
    }
    // Focus changes may need events to arrive, so this waits for the focus instead of reading it
    // at once.
    EXPECT_TRUE(GuiTestSupport::ProcessEventsUntil([&] { return empty->hasFocus(); }));

    // A field that cannot take the focus still raises.
    QLineEdit hidden;
    try {
        GUI::Types::RequireValue(&hidden, "Community");
        ADD_FAILURE() << "no exception";
    } catch (const EValueNeeded& error) {
        EXPECT_EQ(error.Message, "Community is required");
    }
}
