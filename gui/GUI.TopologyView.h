#pragma once
// The topology map window: the graph of the current result on a paint box, with pan, wheel
// zoom, node dragging, hover, search, fit, reset and the SVG export.

#include "GUI.Topology.h"
#include "Glimra.WebColor.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QWheelEvent;
class TGlimraCanvas;
class TGlimraDrawingCanvas;
class TGlimraImage;
class TGlimraPaintBox;
namespace GUI::FormHtmlView {
class TGlimraHtmlView;
}

// A non-modal tool window, owned by Owner (may be nullptr). GUI thread only.
class TfmTopologyView : public QWidget {
public:
    explicit TfmTopologyView(QWidget* owner = nullptr);
    ~TfmTopologyView() override;

    // Rebuilds the graph, the search list and the view; pins and the selection are lost.
    void SetData(const TMappingTree& tree, const TDeviceList& devices, const TTopoNameOf& nameOf);

    // Raised with the GUID of a double-clicked switch node.
    std::function<void(const TGUID& guid)> OnDeviceDoubleClick;
    // Runs the save dialog; by default its exec(). Returns QDialog::Accepted to export.
    std::function<int(QFileDialog& dialog)> OnRunSaveDialog;

    // The paint box's handlers, in logical pixels.
    void pbCanvasPaint(TGlimraPaintBox* sender, TGlimraDrawingCanvas* canvas);
    void pbCanvasMouseDown(Qt::MouseButton button, int32_t x, int32_t y);
    void pbCanvasMouseMove(int32_t x, int32_t y);
    void pbCanvasMouseUp(Qt::MouseButton button);
    void pbCanvasMouseWheel(int32_t delta, int32_t x, int32_t y);
    void pbCanvasDblClick(int32_t x, int32_t y);
    void cbSearchSelect(int index);
    // Key is the virtual-key code; set to 0 when consumed.
    void cbSearchKeyDown(uint16_t& key);
    void btnResetClick();
    void btnExportClick();
    void mmiResetLayoutClick();

    // The view, read-only for its owner and tests.
    TTopologyGraph& Graph() const { return *m_graph; }
    double Zoom() const { return m_zoom; }
    double PanX() const { return m_panX; }
    double PanY() const { return m_panY; }
    bool NeedsFit() const { return m_needsFit; }
    TTopoNode* HoverNode() const { return m_hoverNode; }
    TTopoNode* SelectedNode() const { return m_selectedNode; }
    TTopoNode* DragNode() const { return m_dragNode; }
    // The first node whose 140 x 56 screen box holds the point; nullptr when none.
    TTopoNode* HitTest(double sx, double sy) const;
    // A map point in logical pixels of the paint box, and back.
    void MapToScreen(double x, double y, double& sx, double& sy) const;
    void ScreenToMap(double sx, double sy, double& x, double& y) const;
    // The save dialog as the export button sets it up.
    void SetupSaveDialog(QFileDialog& dialog) const;

    QWidget* pnToolbar = nullptr;
    QLabel* lbFind = nullptr;
    QComboBox* cbSearch = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnExport = nullptr;
    TGlimraPaintBox* pbCanvas = nullptr;
    QMenu* pmTopology = nullptr;
    QAction* mmiResetLayout = nullptr;
    GUI::FormHtmlView::TGlimraHtmlView* lbHint = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void ResetView();
    void FitToView();
    void CenterOnNode(TTopoNode* node);
    void EnsureRouterImage(TGlimraDrawingCanvas& canvas);
    void fillSearchList();
    std::string Shorten(TGlimraDrawingCanvas& canvas, const std::string& text, float maxWidth);
    void DrawLinkLabel(TGlimraDrawingCanvas& canvas, const TTopoLink& link, const std::string& text,
                       bool nearSource, float labelSize);
    void DrawLabelBackground(TGlimraDrawingCanvas& canvas, float x, float y, float w);
    void paintNode(TGlimraDrawingCanvas& canvas, const TTopoNode& node, float captionSize);
    double viewWidth() const;
    double viewHeight() const;
    int32_t toLogical(double v) const;
    bool canvasEvent(QEvent* event);
    void freeRouterImage();

    std::unique_ptr<TTopologyGraph> m_graph;
    double m_zoom = 1.0;
    double m_panX = 0;
    double m_panY = 0;
    bool m_needsFit = false;
    bool m_dragging = false;
    bool m_panning = false;
    TTopoNode* m_dragNode = nullptr;
    TTopoNode* m_hoverNode = nullptr;
    TTopoNode* m_selectedNode = nullptr;
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    TGlimraImage* m_routerImage = nullptr;
    TGlimraCanvas* m_routerCanvas = nullptr; // the backend that made m_routerImage
    std::vector<TTopoNode*> m_searchNodes;   // the node of each search item
    bool m_centred = false;
    // Colours of the current paint.
    TGlimraWebColor m_textColor;
    TGlimraWebColor m_linkColor;
    TGlimraWebColor m_labelBackground;
    TGlimraWebColor m_neighbourFill;
    TGlimraWebColor m_neighbourOutline;
    TGlimraWebColor m_highlight;
};

namespace GUI::TopologyView {

// The topology command of the main window. An empty result only shows the information box
// "No topology data available". Otherwise Window is made once (owned by Owner,
// double clicks going to OnDeviceDoubleClick, freed when closed, which empties Window), gets
// the data and is shown or brought to the front.
void OpenTopologyMap(QWidget* owner, QPointer<TfmTopologyView>& window, const TMappingTree& tree,
                     const TDeviceList& devices, const TTopoNameOf& nameOf,
                     const std::function<void(const TGUID& guid)>& onDeviceDoubleClick);

} // namespace GUI::TopologyView
