// The public SVG suite, read in place: every file loads and walks on the recorder, and a few
// files' operation streams match committed goldens. VELMORA_UPDATE_GOLDENS=1 rewrites those.

#include "Glimra.SvgRenderer.h"

#include "SvgRecorder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Checks properties that must hold for any file instead of exact output: it loads, has a positive
// size, and its operations balance.
TEST(GlimraSvgRendererSuiteTest, EveryFileLoadsAndWalks) {
    VELMORA_REQUIRE_TESTDATA("resvg-tests/tests", dir);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting keeps runs and failures comparable.
    std::sort(files.begin(), files.end());
    // An empty folder would otherwise pass the loop unchecked.
    ASSERT_FALSE(files.empty());
    // Counts files that recorded at least one operation. The final check needs more than three
    // quarters of them, so 751 out of 1001.
    size_t drawn = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // A new recorder for each file keeps operations and indexed elements from carrying over.
        TSvgRecorder recorder;
        float w = 0, h = 0;
        ASSERT_TRUE(recorder.LoadFromString(bytes.str(), w, h));
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        recorder.RenderDocument();
        // Every Save has its Restore, every layer and mask its pop.
        int saves = 0, layers = 0, masks = 0;
        // Each opening operation adds one and its closing one takes it away, so a balanced stream
        // ends at 0.
        for (const std::string& op : recorder.Ops) {
            saves += op == "save" ? 1 : op == "restore" ? -1 : 0;
            layers += op.starts_with("layer ") ? 1 : op == "poplayer" ? -1 : 0;
            masks += op.starts_with("mask ") ? 1 : op == "popmask" ? -1 : 0;
        }
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(layers, 0);
        EXPECT_EQ(masks, 0);
        drawn += recorder.Ops.empty() ? 0 : 1;
    }
    // Nearly all of them draw something.
    EXPECT_GT(drawn, files.size() * 3 / 4);
}

namespace {

// A file that cannot be opened reads as empty text, so a missing golden shows up as a mismatch.
// Binary mode keeps line ends as they are.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

TEST(GlimraSvgRendererSuiteTest, OperationStreamsMatchGoldens) {
    VELMORA_REQUIRE_TESTDATA("resvg-tests/tests", dir);
    const char* files[] = {
        "paint-servers/linearGradient/attributes-via-xlink-href.svg",
        "masking/mask/simple-case.svg",
        "structure/use/transform-inheritance.svg",
        "structure/use/cSS-rules.svg",
        "painting/marker/orient=auto-on-M-L-L.svg",
        "text/text-anchor/end-on-text.svg",
    };
    const char* update = std::getenv("VELMORA_UPDATE_GOLDENS");
    // Null is tested first because a std::string cannot be built from it. Values other than 1
    // leave the goldens alone.
    const bool rewrite = update && std::string(update) == "1";
    for (const char* file : files) {
        SCOPED_TRACE(file);
        TSvgRecorder recorder;
        float w = 0, h = 0;
        ASSERT_TRUE(recorder.LoadFromString(readFile(dir + "/" + file), w, h));
        recorder.RenderDocument();
        // The size goes in front so that a change in the computed canvas also shows as a
        // difference.
        const std::string ops = "size " + TSvgRecorder::Num(w) + " " + TSvgRecorder::Num(h) +
                                "\n" + recorder.Joined();
        std::string name = file;
        // Flattens the path into one file name: masking/mask/simple-case.svg becomes
        // masking_mask_simple-case.svg.ops.
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string golden = std::string(VELMORA_IMAGE_GOLDEN_DIR) + "/svg-ops/" + name + ".ops";
        if (rewrite) {
            // The temporary stream is flushed and closed at the end of this statement. It does not
            // create folders, so svg-ops has to exist.
            std::ofstream(golden, std::ios::binary) << ops;
            continue;
        }
        EXPECT_EQ(ops, readFile(golden));
    }
}
