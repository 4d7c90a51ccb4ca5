// Tiny hostile pages: each is built, laid out and painted in a child process that must finish
// within its time and memory; the rows with an outcome check it in the child too.
#include "Glimra.Document.h"
#include "Glimra.RenderItem.h"

#include "GlimraFakeContainer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Stretches the time limit and divides the layout allowance. Any value other than 1 also switches
// off both memory checks in runBounded.
constexpr int kSlowdown = 10; // sanitizer builds run slower and hold shadow memory
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The feature test sits in an #if of its own because a preprocessor without __has_feature could
// not parse the call, even behind a defined() check on the same line.
constexpr int kSlowdown = 10;
#else
constexpr int kSlowdown = 1;
#endif
#else
constexpr int kSlowdown = 1;
#endif

std::string repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// count levels of the opening text, one "x" inside, then the closing text as often.
std::string nested(const std::string& open, const std::string& close, int count) {
    // For example, "<b>" and "</b>" with a count of 2 give "<b><b>x</b></b>". The closing text is
    // repeated as it stands, so when one level opens several tags it must already list their ends
    // in reverse order.
    return repeat(open, count) + "x" + repeat(close, count);
}

std::string styled(const std::string& css, const std::string& body) {
    return "<!DOCTYPE html><html><head><style>" + css + "</style></head><body>" + body +
           "</body></html>";
}

// The first row's cells cover the million slots the grid allows, every later row lies under
// their rowspans.
std::string coveredTable(int rows) {
    // Each first-row cell spans 1000 columns and 1000 rows, and 1000 of them stand side by side.
    // The rowspan reaches over 999 rows after the first, so the comment above holds for counts up
    // to that; the pages use 40 and 400. The closing cell and row tags are left to the HTML
    // parser.
    return "<table><tr>" + repeat("<td colspan=1000 rowspan=1000>c", 1000) +
           repeat("<tr><td>x<td>y", rows) + "</table>";
}

// The fixed box's rectangle as recorded by the layout.
std::function<bool(TGlimraDocument&)> fixedRect(float x, float y, float width, float height) {
    // The lambda copies the four numbers, since it is called long after this function has
    // returned.
    return [=](TGlimraDocument& document) {
        if (document.FixedBoxes.size() != 1)
            return false;
        const TGlimraPosition& r = document.FixedBoxes[0];
        auto near = [](float a, float b) { return std::abs(a - b) < 0.01f; };
        if (near(r.x, x) && near(r.y, y) && near(r.width, width) && near(r.height, height))
            return true;
        // Runs in the child, which shares the parent's stderr. That stream is unbuffered, so the
        // line appears although the child leaves through _exit, which flushes nothing.
        std::fprintf(stderr, "fixed box %g,%g %gx%g\n", r.x, r.y, r.width, r.height);
        return false;
    };
}

// One row of the table. The megabytes bound the growth over the parent's peak, not the child's
// total, and the seconds are multiplied before they are enforced. Without a check, finishing
// within the bounds is enough.
struct THostilePage {
    const char* name;
    std::string html;
    double seconds = 1;
    long megabytes = 100;
    std::function<bool(TGlimraDocument&)> check = {};
};

// Runs the page in a child process; empty on success, else what went wrong.
std::string runBounded(const THostilePage& page) {
    // The parent's peak resident size, which Linux gives in KiB. It is read before the fork
    // because the child starts out with the parent's pages, which must not be charged to the page
    // under test.
    const long startKiB = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }();
    const pid_t child = fork();
    if (child == 0) {
        // Past the memory bound the child's allocations fail instead of taking the machine
        // (not under a sanitizer, which reserves its shadow memory up front).
        if (kSlowdown == 1) {
            // This limit counts address space, not memory in use, so 2048 MiB are added for what
            // is mapped already. The shift turns MiB into bytes: a bound of 100 gives 2148 MiB.
            // The tighter check on real growth follows once the child has ended.
            const rlim_t limit = rlim_t(page.megabytes + 2048) << 20;
            rlimit address{limit, limit};
            setrlimit(RLIMIT_AS, &address);
        }
        // The same bound on layout work, cut by the slowdown, so that the pages stay in time.
        Glimra::RenderItem::SetLayoutAllowance(Glimra::RenderItem::kLayoutAllowance / kSlowdown);
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(page.html, &container, "", "");
        document->Render(800);
        document->Draw(0, 0, 0, {0, 0, 800, 600});
        // The second layout, at another width, makes a document that has been laid out and painted
        // do the work again. The check therefore sees the result at width 300.
        document->Render(300);
        const bool ok = !page.check || page.check(*document);
        // _exit skips the exit handlers and does not flush stdio buffers copied from the parent,
        // whose text would otherwise be printed twice. It also leaves the document undestroyed, so
        // teardown is not part of the measured time. Status 3 is reserved for a failed check.
        _exit(ok ? 0 : 3);
    }
    const auto start = std::chrono::steady_clock::now();
    // Three times the bound: other tests share the machine; the times printed are the figures.
    const auto limit = std::chrono::duration<double>(3 * page.seconds * kSlowdown);
    int status = 0;
    rusage usage{};
    pid_t done = 0;
    // wait4 is used because it also returns the resource usage of this one child. With WNOHANG it
    // gives 0 while the child runs, so the loop can watch the clock.
    while ((done = wait4(child, &status, WNOHANG, &usage)) == 0) {
        if (std::chrono::steady_clock::now() - start > limit) {
            kill(child, SIGKILL);
            // Waits without WNOHANG so that the killed child is reaped before the next page starts
            // and does not remain as a zombie.
            wait4(child, &status, 0, &usage);
            return "took longer than " + std::to_string(limit.count()) + " s";
        }
        // The pause keeps the parent from using up a core beside the child. It also sets the
        // resolution of the time printed, which can be some 5 ms too long.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // This must come first, since WEXITSTATUS means something only after a normal exit. An
    // allocation that fails past the address limit and throws an uncaught exception ends up here
    // as an abort signal.
    if (!WIFEXITED(status))
        return "died of signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) == 3)
        return "wrong outcome";
    if (WEXITSTATUS(status) != 0)
        return "exit status " + std::to_string(WEXITSTATUS(status));
    // Both figures are in KiB: a parent peak of 51200 and a child peak of 153600 give 100 MiB,
    // which still passes a bound of 100 because only more than the bound fails.
    const long grownMiB = (usage.ru_maxrss - startKiB) / 1024;
    std::printf("%-40s %8.3f s %6ld MiB\n", page.name, took, grownMiB);
    if (kSlowdown == 1 && grownMiB > page.megabytes)
        return "took " + std::to_string(grownMiB) + " MiB";
    return {};
}

TEST(GlimraDocumentHostileTest, TinyPagesStayWithinTimeAndMemory) {
    // The expected rectangles cover the box both before and after its transform. Moved by 5,6 it
    // spans 10 to 115 and 20 to 76, so 105x56. Doubled about its centre 60,45 it becomes 200x100
    // at -40,-5, which contains the original. Scaled to 0 it shrinks to that centre, which leaves
    // the original 100x50.
    const std::string fixedCss = ".f{position:fixed;left:10px;top:20px;width:100px;height:50px}";
    // If a box laid out its child just twice, 20 levels would ask for 2^20, about a million,
    // layouts of the innermost one, from a page of a few hundred bytes. Mixed nests open two or
    // more boxes per repetition, so their counts are lower for a similar depth. The int32 rows sit
    // where counting one further, or adding to the size, would overflow.
    const THostilePage pages[] = {
        {"covered table, 40 rows", coveredTable(40), 2, 300},
        {"covered table, 400 rows", coveredTable(400), 2, 300},
        {"list start at the top of int32",
         "<ol start=2147483647><li>a<li>b<li>c</ol><ol start=-2147483648><li>d</ol>"},
        {"relative font sizes at the ends of int32",
         "<font size=+2147483647>a</font><font size=-2147483648>b</font><font size=2147483647>c"},
        {"an image made for img::before", styled("img::before{content:url(x)}", "<img>")},
        {"images for both generated boxes",
         styled("img::before,img::after{content:url(x) url(y)}", "<img><img src=z>")},
        {"nested blocks, floats and absolute boxes",
         styled("div{float:left}p{position:absolute}",
                nested("<div><p>", "</p></div>", 20))},
        // Flex, grid and table boxes lay their children out several times each.
        {"20 nested flex rows", styled("div{display:flex}", nested("<div>", "</div>", 20))},
        {"20 nested flex columns",
         styled("div{display:flex;flex-direction:column}", nested("<div>", "</div>", 20))},
        {"20 nested wrapping flex boxes",
         styled("div{display:flex;flex-wrap:wrap}", nested("<div>", "</div>", 20))},
        {"20 nested inline flex boxes",
         styled("div{display:inline-flex}", nested("<div>", "</div>", 20))},
        {"20 nested grids",
         styled("div{display:grid;grid-template-columns:auto 1fr}", nested("<div>", "</div>", 20))},
        {"20 nested inline grids",
         styled("div{display:inline-grid}", nested("<div>", "</div>", 20))},
        {"20 nested tables", nested("<table><tr><td>", "</td></tr></table>", 20)},
        {"20 nested display tables", styled("div{display:table}", nested("<div>", "</div>", 20))},
        {"20 nested table cells",
         styled("div{display:table-cell;vertical-align:middle}", nested("<div>", "</div>", 20))},
        {"20 nested flex, grid and table boxes",
         styled(".f{display:flex}.g{display:grid}.t{display:table}",
                nested("<div class=f><div class=g><div class=t><table><tr><td>",
                       "</td></tr></table></div></div></div>", 5))},
        // Clamped and shrink-to-fit boxes lay their content out again at the width they take.
        {"20 nested max-width blocks",
         styled("div{max-width:90%}", nested("<div>", "</div>", 20))},
        {"20 nested min-width blocks",
         styled("div{min-width:110%}", nested("<div>a ", "</div>", 20))},
        {"20 nested clamped blocks with text",
         styled("div{max-width:90%}", nested("<div>some words to wrap ", "</div>", 20))},
        {"20 nested fit-content blocks",
         styled("div{width:fit-content}", nested("<div>a b ", "</div>", 20))},
        {"20 nested clamped list items",
         styled("li{max-width:90%}", nested("<ul><li>", "</li></ul>", 20))},
        {"20 nested inline blocks",
         styled("div{display:inline-block}", nested("<div>a b ", "</div>", 20))},
        {"20 nested clamped inline blocks",
         styled("div{display:inline-block;max-width:90%}", nested("<div>a ", "</div>", 20))},
        {"20 nested clamped floats",
         styled("div{float:left;max-width:90%}", nested("<div>some words ", "</div>", 20))},
        {"20 nested clamped absolute boxes",
         styled("div{position:absolute;max-width:90%}", nested("<div>a ", "</div>", 20))},
        {"20 nested clamped cells with text",
         styled("td{max-width:90%}", nested("<table><tr><td>some words ", "</td></tr></table>", 20))},
        {"20 nested clamped blocks in cells",
         styled("div{max-width:90%}",
                nested("<table><tr><td><div>", "</div></td></tr></table>", 20))},
        {"20 nested clamped blocks with percentage padding",
         styled("div{max-width:90%;padding:1%}", nested("<div>", "</div>", 20))},
        {"20 nested clamped blocks with negative margins",
         styled("div{max-width:90%;margin:0 -5px}", nested("<div>", "</div>", 20))},
        {"20 nested clamped blocks with floats",
         styled("div{max-width:90%}span{float:left}", nested("<div><span>f</span>", "</div>", 20))},
        {"20 nested clamped blocks and flex boxes",
         styled(".m{max-width:90%}.f{display:flex}",
                nested("<div class=m><div class=f>", "</div></div>", 10))},
        {"20 nested clamped blocks and flex rows with text",
         styled(".m{max-width:90%}.f{display:flex}",
                nested("<div class=m>some words <div class=f>more words ", "</div></div>", 10))},
        {"20 nested grids with text",
         styled("div{display:grid}", nested("<div>some words ", "</div>", 20))},
        // Mixed nests whose requests differ at every level: the pass's layout budget bounds them.
        {"20 nested wrapping inline flex boxes and tall tables",
         styled(".f{display:inline-flex;flex-wrap:wrap}.t{display:table;min-height:40%}",
                nested("<div class=f>some words <div class=t>more words ", "</div></div>", 10))},
        {"20 nested clamped blocks and clamped flex columns",
         styled(".b{max-width:85%;margin:0 4px}"
                ".c{display:flex;flex-direction:column;min-height:30%;max-width:70%}",
                nested("<div class=b>some words <div class=c>more words ", "</div></div>", 10))},
        {"20 nested inline grids and baseline flex rows",
         styled(".g{display:inline-grid}"
                ".f{display:flex;align-items:baseline;max-width:80%;padding:5% 2px}",
                nested("<div class=g>some words <div class=f>more words ", "</div></div>", 10))},
        {"20 nested wide display tables and clamped flex rows",
         styled(".t{display:table;min-width:110%}.f{display:flex;max-width:90%}",
                nested("<div class=t>a <div class=f>b ", "</div></div>", 10))},
        {"20 nested half-height flex columns and clamped list items",
         styled(".c{display:flex;flex-direction:column;height:50%}li{max-width:90%}",
                nested("<div class=c>a <ul><li>b ", "</li></ul></div>", 10))},
        {"20 nested clamped floats with negative margins",
         styled("div{float:left;max-width:90%;margin:0 -5px}",
                nested("<div>some words ", "</div>", 20))},
        {"20 nested clamped list items with floats",
         styled("li{max-width:90%}span{float:left}",
                nested("<ul><li><span>f</span>", "</li></ul>", 20))},
        {"20 nested grids of tables with clamped cells",
         styled(".g{display:grid}td{max-width:90%}",
                nested("<div class=g><table><tr><td>some words ", "</td></tr></table></div>", 20))},
        {"translated fixed box",
         styled(fixedCss + ".f{transform:translate(5px,6px)}", "<div class=f></div>"), 1, 100,
         fixedRect(10, 20, 105, 56)},
        {"scaled fixed box",
         styled(fixedCss + ".f{transform:scale(2)}", "<div class=f></div>"), 1, 100,
         fixedRect(-40, -5, 200, 100)},
        {"degenerate fixed box",
         styled(fixedCss + ".f{transform:scale(0)}", "<div class=f><p>x</p></div>"), 1, 100,
         fixedRect(10, 20, 100, 50)},
    };
    for (const THostilePage& page : pages) {
        SCOPED_TRACE(page.name);
        // An expectation, not an assertion, so the remaining pages still run after a failure. As
        // each page has its own process, a crash or a hang costs only its own row.
        EXPECT_EQ(runBounded(page), "");
    }
}

} // namespace
