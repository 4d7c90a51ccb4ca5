// The topology window repainting a 500-node, 800-link map (a 25 x 20 grid at zoom about 0.5,
// port labels shown) into a 1200 x 800 image, next to a QGraphicsView rendering the same rounded
// boxes, lines, captions and labels at the same places. Run offscreen.
#include "GuiBench.h"
#include "GUI.TopologyView.h"
#include "Glimra.PaintBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kColumns = 25;
constexpr int kRows = 20;
// The grid has 480 links to the right and 475 downwards, 955 in all. The loop in fillGraph ends
// only when this count is reached, so it must not exceed that total.
constexpr int kLinks = 800;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// Nodes on a grid around the origin; links to the right and lower neighbours until 800.
void fillGraph(TTopologyGraph& graph) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const std::string name = "node-" + std::to_string(r * kColumns + c);
            TTopoNode* node = graph.AddNode(name, name, (r + c) % 3 != 0);
            // Subtracting half the span centres the grid on the origin: x runs from -1152 to 1152
            // and y from -760 to 760. At zoom 0.5 the node centres therefore just fit into the
            // 1200 x 800 image.
            node->X = (c - (kColumns - 1) / 2.0) * 96;
            node->Y = (r - (kRows - 1) / 2.0) * 80;
            node->Pinned = true;
        }
    for (int i = 0; int(graph.Links.size()) < kLinks; ++i) {
        // Nodes are numbered row by row, so +1 is the right neighbour and +kColumns the lower one.
        // Even i goes right and odd i goes down: 0 gives 0-1 and 1 gives 0-25. For i = 48 the
        // target of node 24 would be 25, the start of the next row, so it is skipped.
        const int from = i / 2, to = i % 2 == 0 ? from + 1 : from + kColumns;
        if (to >= int(graph.NodeCount()) || (i % 2 == 0 && to % kColumns == 0))
            continue;
        // A link stores the addresses of its two nodes, which is why all nodes are added before
        // the first link.
        graph.Links.push_back(std::make_unique<TTopoLink>(
            TTopoLink{&graph.Node(size_t(from)), &graph.Node(size_t(to)),
                      "Gi1/0/" + std::to_string(i % 48), "eth" + std::to_string(i % 4)}));
    }
}

std::unique_ptr<TfmTopologyView> makeView() {
    auto view = std::make_unique<TfmTopologyView>();
    fillGraph(view->Graph());
    view->pbCanvas->resize(kWidth, kHeight);
    for (int i = 0; i < 5; ++i) // zoom 1 / 1.15^5, about 0.5
        view->pbCanvasMouseWheel(-120, kWidth / 2, kHeight / 2);
    return view;
}

void BM_TopologyViewRepaint(benchmark::State& state) {
    auto view = makeView();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view->pbCanvas->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_TopologyViewRepaint)->Unit(benchmark::kMillisecond);

// The same picture as scene items in screen coordinates.
void BM_QGraphicsViewRepaint(benchmark::State& state) {
    // This view is never painted. It only supplies the graph, the zoom and the screen positions,
    // so that both benchmarks draw the same layout.
    auto layout = makeView();
    const double zoom = layout->Zoom();
    QGraphicsScene scene(0, 0, kWidth, kHeight);
    QFont captionFont("DejaVu Sans");
    // At a zoom of about 0.497, 15 scales to 7.46, rounds to 7 and is cut to a 5 pixel font. The
    // labels go from 13 to 6 and end at 4 pixels.
    captionFont.setPixelSize(int(0.75 * std::nearbyint(15 * zoom)));
    QFont labelFont("DejaVu Sans");
    labelFont.setPixelSize(int(0.75 * std::nearbyint(13 * zoom)));
    // At this zoom both scaled widths fall below 1, so the lower bound applies and both pens are
    // one pixel wide.
    const QPen linkPen(QColor(0x9a, 0xa0, 0xa6), std::max(1.0, 1.5 * zoom));
    const QPen boxPen(QColor(0xb8, 0xbc, 0xc2), std::max(1.0, 2 * zoom));
    const TTopologyGraph& graph = layout->Graph();
    auto screen = [&](const TTopoNode& node) {
        double x, y;
        layout->MapToScreen(node.X, node.Y, x, y);
        return QPointF(x, y);
    };
    for (const auto& link : graph.Links) {
        const QPointF s = screen(*link->Source), t = screen(*link->Target);
        scene.addLine(QLineF(s, t), linkPen);
        // The local port sits 30% of the way from source to target and the remote port 70%, so
        // each label is near its own end.
        for (const auto& [text, at] : {std::pair{link->LocalPort, 0.3}, {link->RemotePort, 0.7}}) {
            auto* label = scene.addSimpleText(QString::fromStdString(text), labelFont);
            const QPointF p = s + (t - s) * at;
            label->setPos(p.x() - label->boundingRect().width() / 2, p.y());
            // The negative z value puts the backdrop beneath its label although it is added later.
            // It can only be added later because its size comes from the label.
            scene.addRect(label->sceneBoundingRect(), Qt::NoPen, QColor(240, 240, 240))
                ->setZValue(-0.5);
        }
    }
    const double w = 140 * zoom, h = 56 * zoom;
    // Items with equal z are painted in the order they were added, so the boxes come after the
    // links and cover the line ends.
    for (const auto& node : graph.Nodes) {
        const QPointF c = screen(*node);
        QPainterPath box;
        box.addRoundedRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), 8 * zoom, 8 * zoom);
        scene.addPath(box, boxPen, QColor(0xee, 0xf0, 0xf2));
        auto* caption = scene.addSimpleText(QString::fromStdString(node->Caption), captionFont);
        caption->setPos(c.x() - caption->boundingRect().width() / 2, c.y() - 6);
    }
    QGraphicsView view(&scene);
    // Without a frame and scroll bars the viewport is the full 1200 x 800, so scene and image
    // coordinates match one to one.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setRenderHint(QPainter::Antialiasing);
    view.setRenderHint(QPainter::TextAntialiasing);
    view.resize(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The scene has no background of its own. Without this fill each pass would draw over the
        // previous picture, and the smoothed edges would grow darker.
        image.fill(QColor(240, 240, 240));
        QPainter painter(&image);
        view.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_QGraphicsViewRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    GuiBench::UseOffscreenQt();
    // QApplication keeps a reference to this count, so it must be a variable that outlives the
    // application.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    return GuiBench::RunBenchmarks(argc, argv);
}
