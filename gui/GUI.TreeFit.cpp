/*
 * Widens a tree's columns until their captions, group headings and handed-in sample texts fit,
 * measured on one canvas per thread. New samples, column updates, the first show of the form and a
 * change of its resolution all lead to AutoFitColumns. While m_fitPending is set, samples are
 * stored but not measured, until an event filter sees the form's Show event. Each fit records a
 * signature of captions and visibility, so the updates raised by its own width changes start no
 * second one. WidenFormToFit is a separate step that resizes the form itself.
 */
#include "GUI.TreeFit.h"

#include "Arborix.Painting.h"
#include "GUI.DialogBase.h"
#include "Glimra.DrawingCanvas.h"
#include "Glimra.Engine.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSplitter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// One measuring facade on the engine's shared canvas for every fit tree of the thread.
TGlimraDrawingCanvas& measuringCanvas() {
    static thread_local TGlimraDrawingCanvas canvas;
    TGlimraCanvas* shared = Glimra::Engine::SharedCanvas();
    if (canvas.Canvas() != shared)
        canvas.Attach(shared);
    return canvas;
}

// A widget that follows its parent's width by itself: one a layout places.
bool stretchesWithParent(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    if (qobject_cast<const QSplitter*>(parent))
        return true; // the splitter hands out its width itself
    return parent && parent->layout() && parent->layout()->indexOf(widget) >= 0;
}

// The most sample texts of one column that a fit measures: the longest in characters.
const size_t kMaxMeasuredSamples = 256;

size_t characterCount(const std::string& text) {
    // Every byte but the continuation bytes of UTF-8 starts a character.
    return size_t(std::count_if(text.begin(), text.end(), [](char c) {
        // Continuation bytes start with the bits 10, so the two bytes C3 A9 of "é" count once.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

int32_t formPpi(const QWidget* form) {
    return int32_t(std::lround(GUI::DialogBase::FormScale(form) * 96));
}

} // namespace

TArborixFitTree::TArborixFitTree(QWidget* parent) : TArborixQtTree(parent) {
    Tree().Header().Columns().OnUpdate = [this] { columnsUpdated(); };
    m_baseMinWidth = minimumWidth();
    // Under a visible form attachForm fits at once, under a hidden one it leaves the fit pending;
    // only a tree without a form is fitted here.
    attachForm();
    if (!m_form)
        AutoFitColumns();
}

TArborixFitTree::~TArborixFitTree() {
    // The handler holds a bare this. The base class is destroyed later, and a column update raised
    // then would reach members that are gone.
    Tree().Header().Columns().OnUpdate = nullptr;
    if (m_form)
        m_form->removeEventFilter(this);
}

// Binds the tree to the window it now sits in. An unchanged window returns early, so that repeated
// Show events do not connect to it again.
void TArborixFitTree::attachForm() {
    QWidget* form = window() == this ? nullptr : window();
    if (form == m_form)
        return;
    if (m_form)
        m_form->removeEventFilter(this);
    m_form = form;
    if (m_form) {
        m_formPpi = formPpi(m_form);
        m_fitPending = !m_form->isVisible();
        m_form->installEventFilter(this);
        // The connection to a former form outlives a move to another, hence the comparison: the
        // old window's end must not clear the new pointer.
        connect(m_form, &QObject::destroyed, this, [this](QObject* gone) {
            if (gone == m_form)
                m_form = nullptr;
        });
        if (!m_fitPending)
            AutoFitColumns();
    }
}

bool TArborixFitTree::event(QEvent* event) {
    // A widget further up may have moved to another window since.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        attachForm();
    return TArborixQtTree::event(event);
}

bool TArborixFitTree::eventFilter(QObject* watched, QEvent* event) {
    // Clearing the flag makes this a one-time step: hiding and showing the form again does not
    // refit.
    if (watched == m_form && event->type() == QEvent::Show && m_fitPending) {
        m_fitPending = false;
        AutoFitColumns();
    }
    // A move to a screen of another resolution, or the form's own resolution override.
    if (watched == m_form &&
        (event->type() == QEvent::ScreenChangeInternal ||
         (event->type() == QEvent::DynamicPropertyChange &&
          static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "PixelsPerInch")))
        resolutionChanged();
    return TArborixQtTree::eventFilter(watched, event);
}

void TArborixFitTree::resolutionChanged() {
    const int32_t ppi = formPpi(m_form);
    if (ppi <= 0 || ppi == m_formPpi)
        return;
    if (m_formPpi > 0) {
        // Needs the old resolution as divisor, so m_formPpi is replaced only afterwards. A minimum
        // of 100 at 96 ppi becomes 125 at 120.
        m_baseMinWidth = int32_t(std::lround(double(m_baseMinWidth) * ppi / m_formPpi));
        setMinimumWidth(m_baseMinWidth);
    }
    m_formPpi = ppi;
    AutoFitColumns();
}

void TArborixFitTree::SetFitSamples(int32_t Column, const std::string& Sample, bool IconFlag,
                                    int32_t MaxWidth) {
    SetFitSamples(Column, std::vector<TFitText>{{Sample, 0}}, IconFlag, MaxWidth);
}

void TArborixFitTree::SetFitSamples(int32_t Column, std::vector<TFitText> Samples, bool IconFlag,
                                    int32_t MaxWidth) {
    if (Column < 0)
        return;
    // Samples may arrive before their column exists, so the list covers the column count or this
    // index, whichever is larger.
    const size_t count = std::max<size_t>(size_t(Tree().Header().Columns().Count()),
                                          size_t(Column) + 1);
    if (m_samples.size() < count)
        m_samples.resize(count);
    if (Samples.size() > kMaxMeasuredSamples) {
        std::vector<std::pair<size_t, size_t>> lengths; // characters, index
        lengths.reserve(Samples.size());
        for (size_t i = 0; i < Samples.size(); ++i)
            lengths.emplace_back(characterCount(Samples[i].Text), i);
        // Brings the 256 largest pairs to the front without sorting everything. Their order among
        // themselves does not matter, because sampleWidth takes the maximum; of equal lengths the
        // higher index wins.
        std::nth_element(lengths.begin(), lengths.begin() + kMaxMeasuredSamples - 1,
                         lengths.end(), std::greater<>());
        std::vector<TFitText> longest;
        longest.reserve(kMaxMeasuredSamples);
        for (size_t i = 0; i < kMaxMeasuredSamples; ++i)
            longest.push_back(std::move(Samples[lengths[i].second]));
        Samples = std::move(longest);
    }
    // Replaces the column's earlier samples. Shorter ones do not narrow it, since AutoFitColumns
    // only raises widths.
    m_samples[size_t(Column)] = {std::move(Samples), IconFlag, MaxWidth};
    if (!m_fitPending)
        AutoFitColumns();
}

// Also runs for the changes AutoFitColumns makes. Those leave the signature as it is and end here;
// a new caption or a changed visibility refits.
void TArborixFitTree::columnsUpdated() {
    if (m_fitPending)
        return;
    if (columnSignature() != m_signature)
        AutoFitColumns();
}

// The byte after each caption tells its visibility and separates it from the next, so "ab", "c"
// and "a", "bc" differ.
std::string TArborixFitTree::columnSignature() {
    const TArborixTreeColumns& columns = Tree().Header().Columns();
    std::string signature;
    for (int32_t i = 0; i < columns.Count(); ++i) {
        signature += columns[i].Text();
        signature += columns[i].Visible() ? "\x01" : "\x02";
    }
    return signature;
}

// The canvas is shared by the whole thread, so the font holds only until the next call: measure
// first, then ask for another.
TGlimraDrawingCanvas& TArborixFitTree::measuringFont(bool bold, bool headerFont) {
    TArborixStringTree& tree = Tree();
    TArborixFont font = headerFont ? tree.Header().Font : tree.Font;
    if (bold)
        font.Style.Include(fsBold);
    TGlimraDrawingCanvas& canvas = measuringCanvas();
    Arborix::Painting::AssignFont(canvas, font, this);
    return canvas;
}

int32_t TArborixFitTree::textWidth(const std::string& text, bool bold, bool headerFont) {
    return int32_t(std::ceil(measuringFont(bold, headerFont).TextWidth(text)));
}

int32_t TArborixFitTree::sampleWidth(int32_t column) {
    if (column < 0 || size_t(column) >= m_samples.size())
        return 0;
    const TFitSample& sample = m_samples[size_t(column)];
    if (sample.Texts.empty())
        return 0;
    TArborixStringTree& tree = Tree();
    // Both margins on both sides plus 2 pixels: a text margin and a column margin of 4 each give
    // 18.
    const int32_t margins = 2 * int32_t(tree.TextMargin) +
                            2 * tree.Header().Columns()[column].Margin() + 2;
    // In the main column a row's text starts one indent in per level, and one more for the
    // root rows when they show buttons.
    const bool indents = column == tree.Header().MainColumn();
    const int32_t rootIndent = tree.TreeOptions.PaintOptions.Contains(toShowRoot) ? 1 : 0;
    TGlimraDrawingCanvas& canvas = measuringFont(false, false);
    int32_t result = 0;
    for (const TFitText& text : sample.Texts) {
        int32_t width = int32_t(std::ceil(canvas.TextWidth(text.Text))) + margins;
        // Added before the maximum is taken, as a short text deep down can be the widest. Level 2
        // with root buttons and an indent of 18 adds 54.
        if (indents)
            width += (std::max(text.Level, 0) + rootIndent) * int32_t(tree.Indent);
        result = std::max(result, width);
    }
    if (result > 0 && sample.Icon)
        result += (tree.Images ? tree.Images->Width() : 0) + 2;
    // Applied last, so the cap includes margins, indent and icon. A MaxWidth of 200 allows 250
    // pixels at 120 ppi.
    if (sample.MaxWidth > 0)
        result = std::min(result, sample.MaxWidth * FontPixelsPerInch() / 96);
    return result;
}

int32_t TArborixFitTree::fitAutoSizeColumn() {
    const TArborixHeader& header = Tree().Header();
    if (!header.Options().Contains(hoAutoResize))
        return NoColumn;
    return header.Columns().GetAutoSizeColumn();
}

int32_t TArborixFitTree::totalColumnWidth(int32_t autoSizeColumn) {
    const TArborixTreeColumns& columns = Tree().Header().Columns();
    int32_t total = 0;
    for (int32_t i = 0; i < columns.Count(); ++i)
        if (columns[i].Visible())
            total += i == autoSizeColumn ? columns[i].MinWidth() : columns[i].Width();
    // What the frame and a visible scroll bar take. If that is less than a scroll bar, none is
    // showing and room is reserved: with a bar of 17, a value of 2 adds 17, while 19 adds nothing.
    const int32_t nonClient = width() - viewport()->width();
    if (nonClient < VerticalScrollBarWidth())
        total += VerticalScrollBarWidth();
    return total;
}

void TArborixFitTree::AutoFitColumns() {
    // Recorded before the first change, so that columnsUpdated finds an equal signature during the
    // fit and does not call back in here.
    m_signature = columnSignature();
    TArborixHeader& header = Tree().Header();
    TArborixTreeColumns& columns = header.Columns();
    // Must be asked before hoAutoResize is switched off, because without it the answer is
    // NoColumn.
    const int32_t autoSize = fitAutoSizeColumn();
    const TArborixHeaderOptions options = header.Options();
    if (options.Contains(hoAutoResize)) {
        TArborixHeaderOptions off = options;
        off.Exclude(hoAutoResize);
        header.SetOptions(off);
    }

    const bool sortsOnClick = options.Contains(hoHeaderClickAutoSort);
    bool anyGroup = false;
    for (int32_t c = 0; c < columns.Count(); ++c) {
        TArborixTreeColumn& column = columns[c];
        if (!column.Visible())
            continue;
        anyGroup = anyGroup || !column.GroupText.empty();
        const int32_t samples = sampleWidth(c);
        int32_t w = samples;
        if (!column.Text().empty())
            w = std::max(w, column.GetCaptionWidth(sortsOnClick || header.SortColumn() == c));
        // Minimum and width only grow. With samples and w = 80, a minimum of 50 becomes 80 while a
        // width of 100 stays; a column with just a caption keeps its minimum.
        if (c == autoSize || samples > 0)
            column.SetMinWidth(std::max(column.MinWidth(), w));
        if (c != autoSize)
            column.SetWidth(std::max(column.Width(), w));
    }

    if (anyGroup) {
        // Runs of neighbouring columns (display order) that share one group text.
        std::vector<TColumnIndex> order;
        for (TColumnIndex c : columns.DisplayOrder())
            if (columns.ValidColumnIndex(c) && columns[c].Visible())
                order.push_back(c);
        // The inner loop takes at least the column at start, so the scan advances. Groups A, A, B,
        // A form three runs.
        for (size_t start = 0; start < order.size();) {
            const std::string& group = columns[order[start]].GroupText;
            size_t end = start;
            int32_t sum = 0;
            while (end < order.size() && columns[order[end]].GroupText == group)
                sum += columns[order[end++]].Width();
            if (!group.empty()) {
                const int32_t extra = textWidth(group, true, true) + 10 - sum;
                TArborixTreeColumn& last = columns[order[end - 1]];
                // Here extra may be negative and lowers the demand: a heading that needs 130 over
                // a run of 300, whose last column is 200 wide, asks for a minimum of 200 - 170 =
                // 30.
                if (last.Index() == autoSize)
                    last.SetMinWidth(std::max(last.MinWidth(), last.Width() + extra));
                else if (extra > 0)
                    last.SetWidth(last.Width() + extra);
            }
            start = end;
        }
    }

    if (options.Contains(hoAutoResize))
        header.SetOptions(options);

    if (m_form && m_form->isVisible()) {
        m_baseMinWidth = minimumWidth();
        // The columns' total is the width the tree asks for, never a minimum: a form narrower
        // than its columns keeps the tree inside it and the tree scrolls.
        const int32_t fitWidth = std::max(m_baseMinWidth,
                                          width() - viewport()->width() + totalColumnWidth(autoSize));
        // The new value is stored before updateGeometry, as the layout then reads it through
        // sizeHint. An equal one spares the relayout.
        if (fitWidth != m_fitWidth) {
            m_fitWidth = fitWidth;
            updateGeometry();
        }
    }
}

QSize TArborixFitTree::sizeHint() const {
    const QSize hint = TArborixQtTree::sizeHint();
    return {std::max(hint.width(), m_fitWidth), hint.height()};
}

void TArborixFitTree::WidenFormToFit() {
    const int32_t autoSize = fitAutoSizeColumn();
    if (!m_form)
        return;
    // A tree reaching past the form's right edge (a fixed minimum of its own) counts only
    // with the part inside the form.
    int32_t clientWidth = viewport()->width();
    // A tree ending at 620 in a form usable up to 600 hides 20 pixels, which come off the client
    // width and so raise the need.
    const int32_t right = mapTo(m_form, QPoint(width(), 0)).x();
    const int32_t formRight = m_form->width() - m_form->contentsMargins().right();
    if (right > formRight)
        clientWidth -= right - formRight;
    const int32_t need = totalColumnWidth(autoSize) - clientWidth;
    QScreen* screen = m_form->screen() ? m_form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The form's width counts its frame, which must stay on the work area too.
    const int32_t frame = std::max(m_form->frameGeometry().width() - m_form->width(), 0);
    const int32_t room = area.width() - m_form->width() - frame;
    const int32_t grow = std::min(need, room);
    if (grow < 1)
        return;

    TArborixHeader& header = Tree().Header();
    const TArborixHeaderOptions options = header.Options();
    if (options.Contains(hoAutoSpring)) {
        TArborixHeaderOptions off = options;
        off.Exclude(hoAutoSpring);
        header.SetOptions(off);
    }
    const int32_t newWidth = m_form->width() + grow;
    // Spreads the growth over both sides, then pulls the right edge into the work area. The left
    // edge is clamped last and wins if both cannot hold.
    int32_t left = m_form->x() - grow / 2;
    left = std::min(left, area.x() + area.width() - newWidth - frame);
    left = std::max(left, area.x());
    m_form->move(left, m_form->y());
    m_form->resize(newWidth, m_form->height());
    // Hands the growth down to the tree: layouts and splitters widen their own widgets, while the
    // others on the way up to the form are widened here.
    for (QWidget* w = this; w && w != m_form; w = w->parentWidget())
        if (!stretchesWithParent(w))
            w->resize(w->width() + grow, w->height());
    if (options.Contains(hoAutoSpring))
        header.SetOptions(options);
}
