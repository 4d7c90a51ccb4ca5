// Typing into the middle of a 10,000-line text area: one character inserted, then the visible
// lines painted, per iteration. The engine's text area on the Qt canvas runs next to
// QPlainTextEdit doing the same offscreen (insert at its cursor, render the widget). Goal: the
// engine within 2 times QPlainTextEdit per keystroke.
#include "Glimra.Canvas.Qt.h"
#include "Glimra.Document.h"
#include "Glimra.ElTextInput.h"
#include "Glimra.NativeContainer.h"
#include "Glimra.RenderItem.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Both benchmarks fill an editor with the same generated lines, put the caret near the middle, and
// then insert one character and repaint into an image per iteration. The text is never reset, so
// it grows by one character each time. Setup stays outside the timed loops, and each benchmark
// asks for the shared application first, because the stock main at the end creates none.
constexpr int kLines = 10000;
constexpr int kWidth = 600, kHeight = 480;

QApplication& application() {
    // QApplication holds on to argc and argv by reference, so they are statics that outlive this
    // call.
    static int argc = 1;
    static char name[] = "bench_textarea_typing";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv); // lives for the whole run
    }();
    return *instance;
}

std::string corpus() {
    std::string text;
    for (int i = 0; i < kLines; ++i)
        text += "Port " + std::to_string(i) + " uplink to switch-" + std::to_string(i % 97) +
                " vlan " + std::to_string(i % 4094 + 1) + "\n";
    return text;
}

void BM_GlimraTextAreaTyping(benchmark::State& state) {
    application();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    TGlimraQtCanvas canvas;
    TGlimraNativeContainer container(&canvas);
    std::unique_ptr<TGlimraDocument> document = TGlimraDocument::CreateFromString(
        "<body style='margin:0'><textarea id=t style='width:" + std::to_string(kWidth) +
            "px; height:" + std::to_string(kHeight) + "px'>" + corpus() + "</textarea>",
        &container, "", "");
    document->Render(kWidth);
    auto* area = dynamic_cast<TGlimraElTextArea*>(document->GetElementById("t"));
    // A failed lookup or cast gives a null area, which in turn gives a null box, so the one check
    // below covers every case.
    TGlimraRenderItem* box = area ? area->FirstRenderItem() : nullptr;
    if (!box) {
        state.SkipWithError("no text area box");
        return;
    }
    document->SetFocusedElement(area);
    area->Caret = area->LineStart(kLines / 2) + 10;
    const TGlimraPosition at = box->GetAbsolutePosition();
    for (auto _ : state) {
        area->OnKeyPress("x");
        QPainter painter(&image);
        canvas.SetTargetSize(kWidth, kHeight, 1);
        canvas.BeginDraw(&painter);
        // The box's own Pos is subtracted from its absolute position, so the offsets passed are
        // those of its surroundings.
        area->Draw(0, at.x - box->Pos.x, at.y - box->Pos.y, nullptr, box);
        canvas.EndDraw();
    }
    benchmark::DoNotOptimize(image.constBits());
    state.counters["value bytes"] = double(area->Value.size());
}
BENCHMARK(BM_GlimraTextAreaTyping)->Unit(benchmark::kMicrosecond);

void BM_QPlainTextEditTyping(benchmark::State& state) {
    application();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPlainTextEdit edit;
    edit.resize(kWidth, kHeight);
    edit.setPlainText(QString::fromStdString(corpus()));
    edit.show();
    QTextCursor cursor(edit.document()->findBlockByNumber(kLines / 2));
    // Ten characters to the right in "Port 5000 uplink" is just before "uplink". MoveAnchor moves
    // the anchor too, so nothing is selected and the insertion replaces no text.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 10);
    edit.setTextCursor(cursor);
    for (auto _ : state) {
        cursor.insertText(QStringLiteral("x"));
        edit.setTextCursor(cursor);
        edit.ensureCursorVisible();
        // render paints the widget at once; no event loop runs here to deliver an ordinary paint
        // event.
        edit.render(&image);
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_QPlainTextEditTyping)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
