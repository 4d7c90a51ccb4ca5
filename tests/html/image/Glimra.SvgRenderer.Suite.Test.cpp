// The public SVG suite, read in place: every file loads and walks on the recorder.

#include "Glimra.SvgRenderer.h"

#include "SvgRecorder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

TEST(GlimraSvgRendererSuiteTest, EveryFileLoadsAndWalks) {
    VELMORA_REQUIRE_TESTDATA("resvg-tests/tests", dir);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    size_t drawn = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        TSvgRecorder recorder;
        float w = 0, h = 0;
        ASSERT_TRUE(recorder.LoadFromString(bytes.str(), w, h));
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        recorder.RenderDocument();
        // Every Save has its Restore, every layer and mask its pop.
        int saves = 0, layers = 0, masks = 0;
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
