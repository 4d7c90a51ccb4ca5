/*
 * Draws a network map in a tool window and turns mouse, wheel and key input into pan, zoom,
 * dragging and search. SetData has the graph built and laid out, refills the search list and
 * requests a fit, which the next paint with a real size carries out. Input arrives through an
 * event filter; the handlers change the pan, the zoom or a node and ask for a repaint. Painting
 * and hit testing share MapToScreen, so a box is hit where it is drawn. Hover, drag, selection and
 * search pointers refer to nodes the graph owns and must not outlive a rebuild.
 */
#include "GUI.TopologyView.h"

#include "AsciiCase.h"
#include "Common.Lang.h"
#include "GUI.Common.Messages.h"
#include "GUI.DialogBase.h"
#include "GUI.FormHtmlView.h"
#include "GUI.Platform.Qt.h"
#include "GUI.Types.h"
#include "Glimra.DrawingCanvas.h"
#include "Glimra.PaintBox.h"
#include "Glimra.Utf8.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Size of a node's box in map units. Painting, hit testing, link label placement and the fit all
// use this pair, and a node's X and Y are the centre of the box.
constexpr double kBoxWidth = 140;
constexpr double kBoxHeight = 56;
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 5;
constexpr uint16_t kKeyReturn = 13;

// LCL system colours.
constexpr int32_t clWindowText = int32_t(0x80000008);
constexpr int32_t clHighlight = int32_t(0x8000000D);
constexpr int32_t clBtnFace = int32_t(0x8000000F);
constexpr int32_t clBtnShadow = int32_t(0x80000010);
constexpr int32_t clGrayText = int32_t(0x80000011);

std::string translate(const std::string& english) {
    return Common::Lang::Language().Translate(english);
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The low byte of the resolved colour goes in first: 0x00C08040 becomes Create(0x40, 0x80, 0xC0).
TGlimraWebColor systemColor(int32_t color, const QPalette& palette) {
    const int32_t rgb = GUI::Platform::Qt::ColorToRGB(color, palette);
    return TGlimraWebColor::Create(uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF),
                                   uint8_t((rgb >> 16) & 0xFF));
}

// Halves go to the even neighbour in the default rounding mode: 6.5 gives 6 and 7.5 gives 8.
float rnd(double v) {
    return float(std::nearbyint(v));
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        c = AsciiCase::lower(c);
    return text;
}

// The first count grapheme clusters of text.
std::string firstClusters(const std::string& text, int64_t count) {
    // Cutting at cluster boundaries keeps a base letter together with its combining marks and
    // never splits a UTF-8 sequence. For "e" plus a two-byte accent the position goes from 1 to 4,
    // so one cluster yields 3 bytes. A text with fewer clusters comes back whole.
    size_t position = 1; // 1-based, as the boundary helper counts
    for (int64_t i = 0; i < count && position <= text.size(); ++i)
        position = Glimra::Utf8::NextGraphemeBoundary(text, position);
    return text.substr(0, position - 1);
}

// Restores the solid brush after a clear one, also when drawing throws.
struct TSolidBrushAfter {
    TGlimraDrawingCanvas& Canvas;
    ~TSolidBrushAfter() { Canvas.Brush.Style = 0; }
};

} // namespace

TfmTopologyView::TfmTopologyView(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setWindowTitle(qs(translate("Topology Map")));
    resize(800, 600);

    pnToolbar = new QWidget(this);
    auto* toolbar = new QHBoxLayout(pnToolbar);
    toolbar->setContentsMargins(6, 6, 6, 6);
    lbFind = new QLabel(qs(translate("Find")), pnToolbar);
    cbSearch = new QComboBox(pnToolbar);
    cbSearch->setEditable(true);
    // Return must not add the typed text as an item, because item indexes have to stay in step
    // with m_searchNodes.
    cbSearch->setInsertPolicy(QComboBox::NoInsert);
    cbSearch->setMaxVisibleItems(20);
    cbSearch->setMinimumWidth(220);
    cbSearch->lineEdit()->setPlaceholderText(qs(translate("Device name")));
    lbFind->setBuddy(cbSearch);
    btnReset = new QPushButton(qs(translate("Reset Layout")), pnToolbar);
    btnReset->setMinimumSize(110, 25);
    btnExport = new QPushButton(qs(translate("Save")), pnToolbar);
    btnExport->setMinimumSize(90, 25);
    btnExport->setEnabled(false);
    toolbar->addWidget(lbFind);
    toolbar->addWidget(cbSearch);
    toolbar->addWidget(btnReset);
    toolbar->addWidget(btnExport);
    toolbar->addStretch(1);

    pbCanvas = new TGlimraPaintBox(this);
    pbCanvas->SetColor(GUI::Platform::Qt::clForm);
    // Without tracking, Qt sends moves only while a button is held, and hovering would not work.
    pbCanvas->setMouseTracking(true);
    pbCanvas->setContextMenuPolicy(Qt::DefaultContextMenu);
    pbCanvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pmTopology = new QMenu(this);
    mmiResetLayout = pmTopology->addAction(qs(translate("Reset Layout")));

    lbHint = new GUI::FormHtmlView::TGlimraHtmlView(this);
    lbHint->SetAutoSize(true);
    lbHint->SetFontColor(clGrayText);
    lbHint->SetCaption(translate("Map empty or incomplete? Enable the LLDP and CDP columns, "
                                 "and make sure all switches are included in the scan."));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnToolbar);
    layout->addWidget(pbCanvas, 1);
    auto* hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(6, 4, 6, 6);
    hintRow->addWidget(lbHint);
    layout->addLayout(hintRow);

    // The activated signal comes from a user's choice, not from setCurrentIndex, so code that
    // selects an item itself has to call cbSearchSelect too.
    connect(cbSearch, &QComboBox::activated, this, [this](int index) { cbSearchSelect(index); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(mmiResetLayout, &QAction::triggered, this, [this] { mmiResetLayoutClick(); });
    // Comes last because it hooks into the paint box, the search box and the label made above.
    FormCreate();
}

TfmTopologyView::~TfmTopologyView() {
    // Runs before the QWidget base destructor deletes the child widgets, so the paint box and
    // search box pointers are still valid here.
    FormDestroy();
}

void TfmTopologyView::FormCreate() {
    m_graph = std::make_unique<TTopologyGraph>();
    m_zoom = 1.0;
    m_panX = m_panY = 0;
    m_dragging = m_panning = false;
    m_dragNode = m_hoverNode = m_selectedNode = nullptr;
    m_routerImage = nullptr;
    pbCanvas->OnPaint = [this](TGlimraPaintBox* sender, TGlimraDrawingCanvas* canvas) {
        pbCanvasPaint(sender, canvas);
    };
    // The paint box is not subclassed for input; its mouse, wheel and context menu events are
    // picked up in eventFilter.
    pbCanvas->installEventFilter(this);
    cbSearch->installEventFilter(this);
    // An editable combo box has an inner line edit that takes the typing, so both objects are
    // watched for Return.
    cbSearch->lineEdit()->installEventFilter(this);
    lbFind->setText(lbFind->text() + ":");
}

void TfmTopologyView::FormDestroy() {
    // No late paint or input may reach a window that is half gone.
    pbCanvas->OnPaint = nullptr;
    pbCanvas->removeEventFilter(this);
    cbSearch->removeEventFilter(this);
    cbSearch->lineEdit()->removeEventFilter(this);
    freeRouterImage();
    // These point into the graph's nodes, so they go before the graph does.
    m_hoverNode = m_dragNode = m_selectedNode = nullptr;
    m_searchNodes.clear();
    m_graph.reset();
}

void TfmTopologyView::freeRouterImage() {
    // The image may be freed only through the canvas that made it. The remembered canvas pointer
    // is compared with the paint box's current one before it is used, since a replaced canvas may
    // no longer exist; in that case the pointers are just forgotten.
    if (m_routerImage && m_routerCanvas && pbCanvas->Canvas() == m_routerCanvas)
        m_routerCanvas->FreeImage(m_routerImage);
    m_routerImage = nullptr;
    m_routerCanvas = nullptr;
}

void TfmTopologyView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centring happens on the first show with a parent. Later shows leave the window where the
    // user moved it.
    if (m_centred || !parentWidget())
        return;
    m_centred = true;
    QRect frame = frameGeometry();
    frame.moveCenter(parentWidget()->window()->frameGeometry().center());
    move(frame.topLeft());
    GUI::DialogBase::KeepInWorkArea(this, false);
}

void TfmTopologyView::SetData(const TMappingTree& tree, const TDeviceList& devices,
                              const TTopoNameOf& nameOf) {
    // Build replaces all nodes, so pointers to the old ones are cleared first, and a drag or pan
    // in progress ends.
    m_hoverNode = m_dragNode = m_selectedNode = nullptr;
    m_dragging = m_panning = false;
    m_graph->Build(tree, devices, nameOf);
    fillSearchList();
    btnExport->setEnabled(m_graph->NodeCount() > 0);
    ResetView();
}

// Fills the combo box and m_searchNodes in the same order, so that item i stands for
// m_searchNodes[i]. The stable sort ignores case and leaves nodes with equal captions in graph
// order.
void TfmTopologyView::fillSearchList() {
    std::vector<std::pair<QString, TTopoNode*>> items;
    for (const auto& node : m_graph->Nodes)
        items.emplace_back(qs(node->Caption), node.get());
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    cbSearch->setUpdatesEnabled(false);
    // Clearing and refilling would otherwise emit change signals for a half-filled list.
    cbSearch->blockSignals(true);
    cbSearch->clear();
    m_searchNodes.clear();
    for (const auto& [caption, node] : items) {
        cbSearch->addItem(caption);
        m_searchNodes.push_back(node);
    }
    // Adding the first item to an empty combo box makes it current; this undoes that, so the
    // search starts with no choice and no text.
    cbSearch->setCurrentIndex(-1);
    cbSearch->setEditText(QString());
    cbSearch->blockSignals(false);
    cbSearch->setUpdatesEnabled(true);
}

double TfmTopologyView::viewWidth() const {
    // Widget size divided by the paint box's scale gives logical pixels, the unit of the mouse
    // handlers and the drawing: 1600 at scale 2 is 800.
    return double(pbCanvas->width()) / double(pbCanvas->GetScale());
}

double TfmTopologyView::viewHeight() const {
    return double(pbCanvas->height()) / double(pbCanvas->GetScale());
}

int32_t TfmTopologyView::toLogical(double v) const {
    return int32_t(std::nearbyint(v / double(pbCanvas->GetScale())));
}

void TfmTopologyView::MapToScreen(double x, double y, double& sx, double& sy) const {
    // The pan is the map point shown in the middle of the view. With a view 800 wide, pan 100 and
    // zoom 2, map x 150 lands at 400 + 50 * 2 = 500.
    sx = viewWidth() * 0.5 + (x - m_panX) * m_zoom;
    sy = viewHeight() * 0.5 + (y - m_panY) * m_zoom;
}

void TfmTopologyView::ScreenToMap(double sx, double sy, double& x, double& y) const {
    // The exact inverse of MapToScreen: (500 - 400) / 2 + 100 = 150. The division relies on the
    // zoom never being 0; the fit and the wheel both hold it at kMinZoom or above.
    x = (sx - viewWidth() * 0.5) / m_zoom + m_panX;
    y = (sy - viewHeight() * 0.5) / m_zoom + m_panY;
}

TTopoNode* TfmTopologyView::HitTest(double sx, double sy) const {
    if (!m_graph)
        return nullptr;
    // The box shrinks and grows with the zoom: at 0.5 a hit lies within 35 pixels across and 14
    // down from the centre, edges included.
    const double hw = kBoxWidth * m_zoom / 2, hh = kBoxHeight * m_zoom / 2;
    for (const auto& node : m_graph->Nodes) {
        double cx, cy;
        MapToScreen(node->X, node->Y, cx, cy);
        if (cx - hw <= sx && sx <= cx + hw && cy - hh <= sy && sy <= cy + hh)
            return node.get();
    }
    return nullptr;
}

void TfmTopologyView::ResetView() {
    m_zoom = 1.0;
    m_panX = m_panY = 0;
    // The fit waits for the next paint because the paint box may not have its final size yet, for
    // example before the window is first shown. The zoom and pan set above hold until then.
    m_needsFit = true;
    pbCanvas->update();
}

// Centres the view on the bounding box of all node centres and picks the zoom that shows it whole.
// The paint handler calls it once the paint box has a size.
void TfmTopologyView::FitToView() {
    if (!m_graph || m_graph->Nodes.empty())
        return;
    double minX = m_graph->Node(0).X, maxX = minX;
    double minY = m_graph->Node(0).Y, maxY = minY;
    for (const auto& node : m_graph->Nodes) {
        minX = std::min(minX, node->X);
        maxX = std::max(maxX, node->X);
        minY = std::min(minY, node->Y);
        maxY = std::max(maxY, node->Y);
    }
    m_panX = (minX + maxX) / 2;
    m_panY = (minY + maxY) / 2;
    // The bounds cover centres only, so one box size is added for the two outer halves, plus 40
    // units of margin per side. Centres 780 apart in an 800 wide view give 800 / (780 + 140 + 80)
    // = 0.8; the tighter direction wins. The divisors stay positive even for a single node.
    m_zoom = std::min(viewWidth() / (maxX - minX + kBoxWidth + 80),
                      viewHeight() / (maxY - minY + kBoxHeight + 80));
    // A small map is not enlarged beyond 1.0. A very large one stops at kMinZoom and may then not
    // fit completely.
    m_zoom = std::min(std::max(m_zoom, kMinZoom), 1.0);
}

void TfmTopologyView::CenterOnNode(TTopoNode* node) {
    if (!node)
        return;
    m_panX = node->X;
    m_panY = node->Y;
    // A fit still pending would overwrite this pan at the next paint. The zoom stays as it is.
    m_needsFit = false;
    m_selectedNode = node;
    pbCanvas->update();
}

// Makes the switch icon during a paint, when a backend canvas is at hand. If there is no canvas,
// no data or no image results, m_routerImage stays null and the next paint tries again; until then
// switches show without an icon.
void TfmTopologyView::EnsureRouterImage(TGlimraDrawingCanvas& canvas) {
    if (m_routerImage || !canvas.Canvas())
        return;
    const std::string_view data = GUI::Topology::RouterSvg();
    if (data.empty())
        return;
    m_routerImage = canvas.Canvas()->CreateSvgImage(data.data(), int32_t(data.size()));
    m_routerCanvas = m_routerImage ? canvas.Canvas() : nullptr;
}

// Measures with the font set on the canvas, so the caller must set its size first. The cut is an
// estimate: 12 pixels are reserved for the dots and the rest is divided by the width of "W". With
// maxWidth 132 and a "W" of 12, (132 - 12) / 12 = 10 clusters remain before the dots. The result
// is not measured again.
std::string TfmTopologyView::Shorten(TGlimraDrawingCanvas& canvas, const std::string& text,
                                     float maxWidth) {
    if (canvas.TextWidth(text) <= maxWidth)
        return text;
    const float count = std::nearbyint((maxWidth - 12.0f) / std::max(1.0f, canvas.TextWidth("W")));
    // Reached at small zooms: at 0.1 a box is 14 wide, maxWidth is 6 and the count turns negative.
    if (count <= 0)
        return "...";
    return firstClusters(text, int64_t(count)) + "...";
}

// Paints over what lies behind a label, such as the link line, with 2 pixels to spare on both
// sides. It leaves the brush solid and in the background colour, so callers that fill afterwards
// must set their own colour.
void TfmTopologyView::DrawLabelBackground(TGlimraDrawingCanvas& canvas, float x, float y, float w) {
    canvas.Brush.Style = 0;
    canvas.Brush.Color = m_labelBackground;
    canvas.FillRect(x - 2, y, w + 4, canvas.TextHeight());
}

void TfmTopologyView::DrawLinkLabel(TGlimraDrawingCanvas& canvas, const TTopoLink& link,
                                    const std::string& text, bool nearSource, float labelSize) {
    if (text.empty())
        return;
    double sx, sy, tx, ty;
    MapToScreen(link.Source->X, link.Source->Y, sx, sy);
    MapToScreen(link.Target->X, link.Target->Y, tx, ty);
    const double dx = tx - sx, dy = ty - sy;
    const double length = std::hypot(dx, dy);
    const double tw = canvas.TextWidth(text);
    const double hw = kBoxWidth * m_zoom / 2, hh = kBoxHeight * m_zoom / 2;
    double t = 0.5;
    if (length >= 1) {
        // t is the label centre's share of the way from source to target, chosen to clear the
        // node's box. For a horizontal link of length 300 at zoom 1 with a label 40 wide and 13
        // high, (6.5 + 20 + 70) / 300 is about 0.32: the text starts 76.5 from the centre, 6.5
        // beyond the box edge. Slanted links blend the horizontal and vertical clearances by
        // direction.
        t = (labelSize * 0.5 + (hh + labelSize) * std::fabs(dy) / length +
             (tw * 0.5 + hw) * std::fabs(dx) / length) /
            length;
        // The upper bound stops a label from crossing the midpoint into the other end's half.
        // Links shorter than one pixel skip the formula, which divides by the length, and keep
        // 0.5.
        t = std::min(std::max(t, 0.25), 0.5);
    }
    // The remote port mirrors the local one: 0.32 from the source becomes 0.32 from the target.
    if (!nearSource)
        t = 1 - t;
    const float x = float(sx + dx * t - tw / 2), y = float(sy + dy * t - labelSize);
    DrawLabelBackground(canvas, x, y, float(tw));
    canvas.TextOut(x, y, text);
}

// Draws a neighbour as a filled box with its caption in the middle, and a switch as the icon with
// the caption below. captionSize must match the font size already set on the canvas, as it
// positions text that is measured with that font.
void TfmTopologyView::paintNode(TGlimraDrawingCanvas& canvas, const TTopoNode& node,
                                float captionSize) {
    double cxd, cyd;
    MapToScreen(node.X, node.Y, cxd, cyd);
    const float cx = float(cxd), cy = float(cyd);
    const float zoom = float(m_zoom);
    const float bw = float(kBoxWidth * m_zoom), bh = float(kBoxHeight * m_zoom);
    const float hw = bw / 2, hh = bh / 2;
    const bool highlighted = &node == m_hoverNode || &node == m_selectedNode;
    if (node.IsNeighbour) {
        canvas.Pen.Color = highlighted ? m_highlight : m_neighbourOutline;
        canvas.Pen.Width = std::max(1.0f, 2 * zoom);
        // Sets no brush style, so it depends on the brush having been left solid by whatever was
        // drawn before.
        canvas.Brush.Color = m_neighbourFill;
        canvas.RoundRect(cx - hw, cy - hh, bw, bh, 8 * zoom);
        const std::string caption = Shorten(canvas, node.Caption, bw - 8);
        const float tw = canvas.TextWidth(caption);
        canvas.Font.Color = m_textColor;
        canvas.TextOut(cx - tw / 2, cy - captionSize / 2, caption);
        return;
    }
    if (m_routerImage)
        canvas.DrawImage(m_routerImage, cx - 45 * zoom, cy - hh + 2 * zoom, 90 * zoom, 35 * zoom);
    const std::string caption = Shorten(canvas, node.Caption, bw - 8);
    const float tw = canvas.TextWidth(caption);
    // The caption sits just under the icon. At zoom 1 the icon ends at cy - 28 + 2 + 35 = cy + 9
    // and a caption of size 15 starts at cy + 28 - 15 - 2 = cy + 11.
    const float x = cx - tw / 2, y = cy + hh - captionSize - 2 * zoom;
    DrawLabelBackground(canvas, x, y, tw);
    canvas.Font.Color = m_textColor;
    canvas.TextOut(x, y, caption);
    if (highlighted) {
        canvas.Pen.Color = m_highlight;
        canvas.Pen.Width = std::max(1.0f, 2 * zoom);
        // A clear brush draws only the outline; a solid one would cover the icon and caption
        // already painted.
        canvas.Brush.Style = 1;
        // Sets the brush back to solid at the end of this block, which the next neighbour's fill
        // needs.
        TSolidBrushAfter solid{canvas};
        canvas.RoundRect(cx - hw, cy - hh, bw, bh, 8 * zoom);
    }
}

void TfmTopologyView::pbCanvasPaint(TGlimraPaintBox* sender, TGlimraDrawingCanvas* canvas) {
    if (!canvas || !m_graph)
        return;
    // The request stays pending while the paint box has no area, since a fit to zero size would
    // only yield the minimum zoom.
    if (m_needsFit && sender && sender->width() > 0 && sender->height() > 0) {
        m_needsFit = false;
        FitToView();
    }
    EnsureRouterImage(*canvas);
    // The colours are resolved anew at each paint, so a changed palette shows with the next
    // repaint. The drawing helpers read them from the members and must not run before this.
    const QPalette palette = pbCanvas->palette();
    m_textColor = systemColor(clWindowText, palette);
    m_linkColor = systemColor(clGrayText, palette);
    m_labelBackground = systemColor(pbCanvas->ResolvedColor(), palette);
    m_neighbourFill = systemColor(clBtnFace, palette);
    m_neighbourOutline = systemColor(clBtnShadow, palette);
    m_highlight = systemColor(clHighlight, palette);

    const float zoom = float(m_zoom);
    canvas->Pen.Color = m_linkColor;
    canvas->Pen.Width = std::max(1.0f, 1.5f * zoom);
    // Links run from centre to centre and are drawn first; the nodes painted last then cover the
    // line ends.
    for (const auto& link : m_graph->Links) {
        double sx, sy, tx, ty;
        MapToScreen(link->Source->X, link->Source->Y, sx, sy);
        MapToScreen(link->Target->X, link->Target->Y, tx, ty);
        canvas->DrawLine(float(sx), float(sy), float(tx), float(ty));
    }
    const float labelSize = rnd(13 * m_zoom);
    // Port labels disappear when they would be too small to read: at zoom 0.5 the size is 6 and
    // they show, at 0.4 it is 5 and they do not. Captions have no such limit.
    if (labelSize >= 6) {
        canvas->Font.Size = 0.75f * labelSize;
        canvas->Font.Color = m_textColor;
        for (const auto& link : m_graph->Links) {
            DrawLinkLabel(*canvas, *link, link->LocalPort, true, labelSize);
            DrawLinkLabel(*canvas, *link, link->RemotePort, false, labelSize);
        }
    }
    const float captionSize = rnd(15 * m_zoom);
    // Must precede the node loop, because paintNode and Shorten measure text with this font.
    canvas->Font.Size = 0.75f * captionSize;
    for (const auto& node : m_graph->Nodes)
        paintNode(*canvas, *node, captionSize);
}

void TfmTopologyView::pbCanvasMouseDown(Qt::MouseButton button, int32_t x, int32_t y) {
    if (button != Qt::LeftButton)
        return;
    if (TTopoNode* node = HitTest(x, y)) {
        m_dragging = true;
        m_dragNode = node;
        // Pinning happens at the press, so even a click without movement makes later layouts leave
        // the node in place until UnpinAll or a rebuild.
        node->Pinned = true;
    } else {
        m_panning = true;
    }
    m_lastX = x;
    m_lastY = y;
}

// A node drag comes before panning, and hover is tracked only when neither is active.
void TfmTopologyView::pbCanvasMouseMove(int32_t x, int32_t y) {
    if (m_dragging && m_dragNode) {
        ScreenToMap(x, y, m_dragNode->X, m_dragNode->Y);
        m_lastX = x;
        m_lastY = y;
        pbCanvas->update();
    } else if (m_panning) {
        // The pan moves against the pointer so that the map follows it: 50 pixels to the right at
        // zoom 2 lower m_panX by 25.
        m_panX -= (x - m_lastX) / m_zoom;
        m_panY -= (y - m_lastY) / m_zoom;
        m_lastX = x;
        m_lastY = y;
        pbCanvas->update();
    } else {
        TTopoNode* node = HitTest(x, y);
        // Repaints only when the node under the pointer changes, not on every move across the same
        // box or empty space.
        if (node != m_hoverNode) {
            m_hoverNode = node;
            if (node)
                pbCanvas->setCursor(Qt::PointingHandCursor);
            else
                pbCanvas->unsetCursor();
            pbCanvas->update();
        }
    }
}

void TfmTopologyView::pbCanvasMouseUp(Qt::MouseButton button) {
    if (button != Qt::LeftButton)
        return;
    m_dragging = false;
    // Ends the drag but leaves the node pinned where it was dropped.
    m_dragNode = nullptr;
    m_panning = false;
}

// Zooms by a fixed factor per event, whatever the size of delta, and keeps the map point under the
// pointer in place. A delta of 0 would count as zooming out, so the caller filters it.
void TfmTopologyView::pbCanvasMouseWheel(int32_t delta, int32_t x, int32_t y) {
    double wx, wy;
    ScreenToMap(x, y, wx, wy);
    if (delta > 0)
        m_zoom *= 1.15;
    else
        m_zoom /= 1.15;
    m_zoom = std::min(std::max(m_zoom, kMinZoom), kMaxZoom);
    // Uses the zoom after clamping, or the map would drift at the limits. With a view 800 wide,
    // pan 0 and the pointer at 600, wx is 200; at zoom 1.15 the pan becomes 200 - 200 / 1.15,
    // about 26.1, and map x 200 is again shown at 600.
    m_panX = wx - (x - viewWidth() * 0.5) / m_zoom;
    m_panY = wy - (y - viewHeight() * 0.5) / m_zoom;
    pbCanvas->update();
}

void TfmTopologyView::pbCanvasDblClick(int32_t x, int32_t y) {
    TTopoNode* node = HitTest(x, y);
    // Neighbours carry an all-zero GUID that names no device, so double clicks on them are
    // ignored.
    if (node && !node->IsNeighbour && OnDeviceDoubleClick)
        OnDeviceDoubleClick(node->DeviceGuid);
}

void TfmTopologyView::cbSearchSelect(int index) {
    // Rejects -1, which means no item, and any index beyond the node list.
    if (index >= 0 && size_t(index) < m_searchNodes.size())
        CenterOnNode(m_searchNodes[size_t(index)]);
}

// Jumps to the chosen item or, after typing, to the first item containing the text. Return counts
// as consumed even when nothing matches.
void TfmTopologyView::cbSearchKeyDown(uint16_t& key) {
    if (key != kKeyReturn)
        return;
    key = 0;
    // Typing makes the text differ from the chosen item, which then no longer counts.
    int index = cbSearch->currentIndex();
    if (index >= 0 && cbSearch->itemText(index) != cbSearch->currentText())
        index = -1;
    if (index < 0) {
        // Items are searched in their sorted order, so "core" finds "Backup-Core1" before
        // "core-sw". An empty needle is skipped because find would report it in the very first
        // item.
        const std::string needle = lowerAscii(cbSearch->currentText().trimmed().toStdString());
        if (!needle.empty())
            for (int i = 0; i < cbSearch->count(); ++i)
                if (lowerAscii(cbSearch->itemText(i).toStdString()).find(needle) !=
                    std::string::npos) {
                    index = i;
                    break;
                }
    }
    if (index < 0)
        return;
    cbSearch->setCurrentIndex(index);
    // Called directly because setCurrentIndex does not emit the activated signal.
    cbSearchSelect(index);
}

void TfmTopologyView::btnResetClick() {
    // Unpinning has to come first, as Layout leaves pinned nodes where they are.
    m_graph->UnpinAll();
    m_graph->Layout(100);
    ResetView();
}

void TfmTopologyView::mmiResetLayoutClick() {
    btnResetClick();
}

void TfmTopologyView::SetupSaveDialog(QFileDialog& dialog) const {
    // "SVG files|*.svg" as Qt writes it: "SVG files (*.svg)".
    const QStringList filter = qs(GUI::Types::FileFilter(5)).split('|');
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // QStringList::value returns an empty string for a missing part, so a filter text without "|"
    // does not fail here.
    dialog.setNameFilter(filter.value(0) + " (" + filter.value(1) + ")");
    // Appended when the user types a name without an extension: "map" becomes "map.svg".
    dialog.setDefaultSuffix("svg");
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
}

void TfmTopologyView::btnExportClick() {
    auto dialog = std::make_unique<QFileDialog>(this);
    SetupSaveDialog(*dialog);
    const int result = OnRunSaveDialog ? OnRunSaveDialog(*dialog) : dialog->exec();
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const std::string fileName = dialog->selectedFiles().first().toStdString();
    // The dialog is destroyed before the file is written; the name was copied out of it above.
    dialog.reset();
    // An exception must not escape into Qt's signal delivery, so a failed export is reported here.
    try {
        m_graph->ExportSvg(fileName);
    } catch (const std::exception& error) {
        GUI::Platform::Qt::ReportException(error);
    }
}

// Returns true to consume an event and false to let the paint box handle it as well. Positions are
// converted to logical pixels before they reach the handlers.
bool TfmTopologyView::canvasEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pbCanvasMouseDown(mouse->button(), toLogical(mouse->position().x()),
                          toLogical(mouse->position().y()));
        return false;
    }
    // Qt sends this event instead of a second press, so the press handler has to be called from
    // here for a drag to start on the second click.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int32_t x = toLogical(mouse->position().x()), y = toLogical(mouse->position().y());
        pbCanvasMouseDown(mouse->button(), x, y); // the second press of the pair
        if (mouse->button() == Qt::LeftButton) {
            const QPoint client = pbCanvas->mapFromGlobal(mouse->globalPosition().toPoint());
            pbCanvasDblClick(toLogical(client.x()), toLogical(client.y()));
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pbCanvasMouseMove(toLogical(mouse->position().x()), toLogical(mouse->position().y()));
        return false;
    }
    case QEvent::MouseButtonRelease:
        pbCanvasMouseUp(static_cast<QMouseEvent*>(event)->button());
        return false;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int32_t delta = wheel->angleDelta().y();
        if (delta == 0)
            return false; // a horizontal wheel does not zoom
        pbCanvasMouseWheel(delta, toLogical(wheel->position().x()),
                           toLogical(wheel->position().y()));
        wheel->accept();
        // Consumed, so the paint box does not process the wheel again.
        return true;
    }
    case QEvent::ContextMenu:
        pmTopology->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        return false;
    }
}

// The entry point for all input the handlers get from the paint box and the search box. Exceptions
// are caught here because they must not travel through Qt's event dispatch; the event then counts
// as handled.
bool TfmTopologyView::eventFilter(QObject* watched, QEvent* event) {
    try {
        if (watched == pbCanvas)
            return canvasEvent(event);
        if ((watched == cbSearch || watched == cbSearch->lineEdit()) &&
            event->type() == QEvent::KeyPress) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            uint16_t key = 0;
            if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
                key = kKeyReturn;
            // Other keys go on to the combo box, so normal typing works.
            if (key == 0)
                return false;
            cbSearchKeyDown(key);
            // The handler clears the key when it takes it; the combo box then never sees that
            // Return.
            return key == 0;
        }
    } catch (const std::exception& error) {
        GUI::Platform::Qt::ReportException(error);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GUI::TopologyView::OpenTopologyMap(
    QWidget* owner, QPointer<TfmTopologyView>& window, const TMappingTree& tree,
    const TDeviceList& devices, const TTopoNameOf& nameOf,
    const std::function<void(const TGUID& guid)>& onDeviceDoubleClick) {
    // Returns before touching an existing window, which keeps showing its earlier map.
    if (tree.Count() == 0) {
        GUI::Common::ShowInfo(translate("No topology data available"));
        return;
    }
    if (!window) {
        window = new TfmTopologyView(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Set only when the window is made; a later call with the window still open keeps the
        // first callback.
        window->OnDeviceDoubleClick = onDeviceDoubleClick;
    }
    // Done before show, so the first paint already has the graph and can carry out the pending
    // fit.
    window->SetData(tree, devices, nameOf);
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
    } else {
        window->show();
    }
}
