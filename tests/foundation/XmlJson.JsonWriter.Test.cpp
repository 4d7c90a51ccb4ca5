#include "XmlJson.JsonWriter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

TEST(XmlJsonJsonWriterTest, FormattedReportShape) {
    for (bool formatting : {true, false}) {
        SCOPED_TRACE(formatting);
        TMemoryStream stream;
        {
            TJsonWriter writer(&stream);
            writer.SetFormatting(formatting);
            writer.BeginObject().BeginArray("ports").BeginObject().WriteInteger("id", 1);
            writer.EndObject();
            writer.EndArray();
            writer.EndObject();
            writer.Close();
        }
        EXPECT_EQ(stream.Data, formatting
                                   ? "{\n  \"ports\": [\n    {\n      \"id\": 1\n    }\n  ]\n}"
                                   : "{\"ports\":[{\"id\":1}]}");
    }
}

TEST(XmlJsonJsonWriterTest, CallSequenceErrorsWriteNothing) {
    const struct {
        const char* name;
        std::function<void(TJsonWriter&)> prepare;
        std::function<void(TJsonWriter&)> call;
        const char* message;
    } cases[] = {
        {"unnamed in object", [](TJsonWriter& w) { w.BeginObject(); },
         [](TJsonWriter& w) { w.WriteStringValue("x"); }, "Object values require a member name"},
        {"named in array", [](TJsonWriter& w) { w.BeginObject().BeginArray("a"); },
         [](TJsonWriter& w) { w.WriteString("n", "x"); }, "Array values cannot have a member name"},
        {"named root", [](TJsonWriter&) {}, [](TJsonWriter& w) { w.BeginArray("a"); },
         "Root value cannot have a member name"},
        {"wrong closer", [](TJsonWriter& w) { w.BeginObject(); },
         [](TJsonWriter& w) { w.EndArray(); }, "Closing container does not match open container"},
        {"nothing open", [](TJsonWriter&) {}, [](TJsonWriter& w) { w.EndObject(); },
         "No container is open"},
        {"formatting late", [](TJsonWriter& w) { w.BeginObject(); },
         [](TJsonWriter& w) { w.SetFormatting(true); },
         "Formatting cannot change after writing starts"},
        {"second root",
         [](TJsonWriter& w) {
             w.BeginObject();
             w.EndObject();
         },
         [](TJsonWriter& w) { w.BeginObject(); }, "Only one root value is allowed"},
        {"number 01", [](TJsonWriter& w) { w.BeginObject(); },
         [](TJsonWriter& w) { w.WriteNumber("n", "01"); }, "Invalid JSON number"},
        {"number 1.", [](TJsonWriter& w) { w.BeginObject(); },
         [](TJsonWriter& w) { w.WriteNumber("n", "1."); }, "Invalid JSON number"},
        {"number +1", [](TJsonWriter& w) { w.BeginObject(); },
         [](TJsonWriter& w) { w.WriteNumber("n", "+1"); }, "Invalid JSON number"},
        {"empty number", [](TJsonWriter& w) { w.BeginObject(); },
         [](TJsonWriter& w) { w.WriteNumber("n", ""); }, "Invalid JSON number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        TJsonWriter writer(&stream);
        c.prepare(writer);
        writer.Flush();
        std::string before = stream.Data;
        try {
            c.call(writer);
            ADD_FAILURE() << "no error";
        } catch (const EJsonWriterError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
        writer.Flush();
        EXPECT_EQ(stream.Data, before);
    }
    EXPECT_THROW(TJsonWriter(static_cast<TStream*>(nullptr)), EJsonWriterError);
}

TEST(XmlJsonJsonWriterTest, EmptyContainersAndNumbers) {
    TMemoryStream stream;
    {
        TJsonWriter writer(&stream);
        writer.SetFormatting(true);
        writer.BeginObject().BeginArray("a").EndArray();
        writer.WriteNumber("n", "-0.5e10").WriteInt64("big", INT64_MIN);
        writer.EndObject();
    } // the destructor flushes
    EXPECT_EQ(stream.Data,
              "{\n  \"a\": [],\n  \"n\": -0.5e10,\n  \"big\": -9223372036854775808\n}");
    TMemoryStream empty;
    {
        TJsonWriter writer(&empty);
        writer.SetFormatting(true);
        writer.BeginObject().EndObject();
    }
    EXPECT_EQ(empty.Data, "{}");
}

// Counts writes so the order and size of what reaches the stream shows.
class TRecordingStream : public TMemoryStream {
public:
    void Write(const void* buffer, size_t count) override {
        Writes.push_back(count);
        TMemoryStream::Write(buffer, count);
    }
    std::vector<size_t> Writes;
};

TEST(XmlJsonJsonWriterTest, LargePiecesReachTheStreamInOrder) {
    TRecordingStream stream;
    std::string big(20000, 'x');
    {
        TJsonWriter writer(&stream);
        writer.BeginObject().WriteString("a", "small").WriteString("b", big);
        writer.EndObject();
    }
    EXPECT_EQ(stream.Data, "{\"a\":\"small\",\"b\":\"" + big + "\"}");
    ASSERT_EQ(stream.Writes.size(), 3u);
    EXPECT_EQ(stream.Writes[1], big.size() + 2);
}

TEST(XmlJsonJsonWriterTest, FileWriterReplacesTheFileOnlyWhenDone) {
    TestSupport::TTempDir dir;
    std::string path = dir.File("report.json");
    TestSupport::WriteFile(path, "old");
    try {
        auto writer = TJsonWriter::CreateForFile(path);
        writer->BeginObject().WriteString("a", std::string(30000, 'y'));
        throw std::runtime_error("report failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(TestSupport::ReadFile(path), "old");
    {
        auto writer = TJsonWriter::CreateForFile(path);
        writer->BeginObject().WriteString("a", "b");
        writer->EndObject();
        EXPECT_EQ(TestSupport::ReadFile(path), "old");
        writer->Close();
    }
    EXPECT_EQ(TestSupport::ReadFile(path), "{\"a\":\"b\"}");
    std::string listing;
    TestSupport::RunCommand({"ls", "-A", dir.Path()}, &listing);
    EXPECT_EQ(listing, "report.json\n");
}

TEST(XmlJsonJsonWriterTest, CloseReportsWriteFailures) {
    // /dev/full accepts the open and fails every write with ENOSPC.
    TFileStream full("/dev/full", TFileStream::fmCreate);
    TJsonWriter writer(&full);
    writer.BeginObject().EndObject();
    EXPECT_THROW(writer.Close(), EStreamError);
}
