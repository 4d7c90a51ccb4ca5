// The results tree: 21 columns over the mapping result, cell texts, colours and order computed
// from the model on demand, the column menu and the rebuilding and clearing of the view.

#include "GUI.MainView.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "GUI.AppStart.h"
#include "GUI.PixelDensity.h"
#include "GUI.Platform.Qt.h"
#include "GUI.TreeImages.h"
#include "General.Lang.h"
#include "NaturalCompare.h"
#include "Nodique.Core.h"
#include "Nodique.Lang.h"

#include "Arborix.ImageList.h"
#include "Nodique.Images.Qt.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

using namespace Common::Reporting;
using GUI::AppStart::Translate;

namespace {

// Width and Group apply to each column as it is added, but Position is read for rcMacVlan alone.
// Rows 10 to 19 hold positions 11 to 20 because the last row takes position 10.
struct TColumnDesign {
    int32_t Position;
    int32_t Width; // 0: the tree's default
    const char* Group;
};

// By column id.
const TColumnDesign kColumns[kColumnCount] = {
    {0, 88, "Port"},       {1, 74, "Port"},
    {2, 52, "Port"},       {3, 52, "Port"},
    {4, 52, "Port"},       {5, 126, "Connected Device"},
    {6, 115, "Connected Device"}, {7, 105, "Connected Device"},
    {8, 104, "Connected Device"}, {9, 52, "Connected Device"},
    {11, 52, "Statistics"}, {12, 52, "Statistics"},
    {13, 0, "Network"},    {14, 0, "Network"},
    {15, 0, "Network"},    {16, 64, "Port"},
    {17, 0, "Port"},       {18, 0, "Network"},
    {19, 0, "Statistics"}, {20, 80, ""},
    {10, 88, "Connected Device"},
};

// Recognised by comparing texts, so GetCellText must return exactly this string; a changed or
// translated one would lose its grey colour and its translation in the cell.
const char* const kMultiple = "(multiple)";

// Cuts spaces and control characters, the bytes below 33, at both ends. The cast keeps bytes of
// multi-byte characters, negative where char is signed, from being cut as well. A text of blanks
// alone becomes empty.
std::string trimmed(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && uint8_t(text[first]) < 33)
        ++first;
    while (last > first && uint8_t(text[last - 1]) < 33)
        --last;
    return text.substr(first, last - first);
}

// The bytes of a key as they lie in memory: GUID fields little-endian, then the port.
std::array<uint8_t, 20> keyBytes(const TLineInfo& key) {
    std::array<uint8_t, 20> bytes{};
    const TGUID& g = key.Guid;
    // The lowest byte comes first: a D1 of 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = uint8_t(g.D1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        bytes[size_t(4 + i)] = uint8_t(g.D2 >> (8 * i));
        bytes[size_t(6 + i)] = uint8_t(g.D3 >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        bytes[size_t(8 + i)] = g.D4[size_t(i)];
    // The port follows in the same way: 258 is stored as 02 01 00 00.
    const uint32_t port = uint32_t(key.Port);
    for (int i = 0; i < 4; ++i)
        bytes[size_t(16 + i)] = uint8_t(port >> (8 * i));
    return bytes;
}

// Expects a code point up to 0x10FFFF and does not check it; nextCodePoint delivers nothing
// larger. U+240A takes the three-byte branch and becomes E2 90 8A.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; 0xFFFD (one byte consumed) for a broken one.
char32_t nextCodePoint(const std::string& text, size_t& i) {
    const uint8_t lead = uint8_t(text[i]);
    // The leading bits give the length: 110 for two bytes, 1110 for three, 11110 for four. A
    // continuation byte in this place, or one from 0xF8 up, gives 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // The length is checked against the end of the text before the loop below reads the following
    // bytes.
    if (length == 0 || i + size_t(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const uint8_t next = uint8_t(text[i + size_t(k)]);
        // Only the first byte is given up, because the next may start a character of its own: E2
        // 41 yields U+FFFD and then "A".
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Smallest value for each length. C0 8A would decode to 0x0A, a line feed in a form longer
    // than needed; being below 0x80 it is refused, and surrogates and values above 0x10FFFF are
    // refused with it.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += size_t(length);
    return c;
}

// A filled dot: the port-state pictures.
bool isDeviceColumn(int32_t column) {
    // These columns describe the connected device and not the port. The range relies on the ids
    // from rcMacAddress to rcVendor standing together; rcMacVlan has its own test because it is
    // outside them.
    return (column >= rcMacAddress && column <= rcVendor) || column == rcMacVlan;
}

} // namespace

namespace GUI::MainView {

// Accepts any bytes and returns valid UTF-8 without line breaks, which both the cells and the
// printed report count on. "a", line feed, "b" becomes "a␊b", since 0x0A + 0x2400 = 0x240A. The
// result can be longer than the input: one control byte turns into three.
std::string DisplayText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Has no step of its own: nextCodePoint moves i on by at least one byte, so broken input also
    // comes to an end.
    for (size_t i = 0; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        if (c < 0x20)
            c = 0x2400 + c; // the control's picture: ␀, ␊, ␛
        else if (c == 0x7F)
            c = 0x2421;
        else if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
                 c == 0x200F || c == 0x061C || c == 0x2028 || c == 0x2029)
            c = 0xFFFD; // direction and line controls would rearrange the row
        appendUtf8(out, c);
    }
    return out;
}

// The position in this list becomes the root node's SiblingIndex, by which OnInitNode finds its
// key again.
std::vector<TLineInfo> SortedLineKeys(const TMappingTree& tree) {
    std::vector<TLineInfo> keys;
    for (const TMappingLinePair& line : tree.GetSortedLines())
        keys.push_back(line.first);
    // Compares the stored bytes and not the numbers: within one GUID, port 256 (00 01 00 00) comes
    // before port 1 (01 00 00 00).
    std::stable_sort(keys.begin(), keys.end(), [](const TLineInfo& a, const TLineInfo& b) {
        return keyBytes(a) < keyBytes(b);
    });
    return keys;
}

} // namespace GUI::MainView

namespace {

// The innermost live batch of this thread. Each batch remembers the one before it and puts it back
// when it ends, so batches must end in reverse order and on the thread that made them.
thread_local const GUI::MainView::TDeviceDescBatch* t_descBatch = nullptr;

// Builds "type → brand → model" and leaves out empty parts, so no arrow stands at either end. The
// type name is looked up in English whatever the interface language; if there is none, the text
// starts with the brand.
TDeviceDesc describe(const TDeviceId& id) {
    TDeviceDesc result;
    if (!id.TypeKey.empty()) {
        result.Icon = id.TypeKey;
        std::string name;
        if (Nodique::Lang::TypeNames().TryGetText("English", id.TypeKey, name))
            result.Kind = name;
    }
    for (const std::string* part : {&id.Brand, &id.Model})
        if (!part->empty())
            result.Kind = result.Kind.empty() ? *part : result.Kind + " → " + *part;
    return result;
}

} // namespace

namespace GUI::MainView {

// Asks for all addresses in one call instead of one per row. Without a client the map still gets
// an entry for each address, just an empty one.
TDeviceDescBatch::TDeviceDescBatch(const std::vector<THWAddr>& macs) : m_outer(t_descBatch) {
    std::unordered_map<THWAddr, TDeviceId> found;
    if (TNodique* client = Identification())
        client->LookupMany(macs, found);
    m_descs.reserve(macs.size());
    for (const THWAddr& mac : macs) {
        // An address without an answer is stored as an empty description. Find then succeeds for
        // it, and GetDeviceDesc does not ask for it a second time.
        const auto answer = found.find(mac);
        m_descs.emplace(mac, answer == found.end() ? TDeviceDesc() : describe(answer->second));
    }
    // Made current only now, when the map is complete.
    t_descBatch = this;
}

TDeviceDescBatch::~TDeviceDescBatch() {
    t_descBatch = m_outer;
}

// False means the address was not part of the batch, in which case desc is left alone. True can
// still bring an empty description.
bool TDeviceDescBatch::Find(const THWAddr& mac, TDeviceDesc& desc) const {
    const auto found = m_descs.find(mac);
    if (found == m_descs.end())
        return false;
    desc = found->second;
    return true;
}

const TDeviceDescBatch* TDeviceDescBatch::Current() {
    return t_descBatch;
}

} // namespace GUI::MainView

// Three sources in order: the description stored with the item, the current batch, then a single
// lookup. A missing client or a failed lookup gives an empty description and no exception.
TDeviceDesc TGuiMappingItem::GetDeviceDesc() const {
    if (DeviceDesc.IsAssigned())
        return DeviceDesc;
    TDeviceDesc result;
    if (const auto* batch = GUI::MainView::TDeviceDescBatch::Current();
        batch && batch->Find(MAC, result))
        return result;
    TNodique* client = GUI::MainView::Identification();
    TDeviceId id;
    if (!client || !client->Lookup(MAC, id))
        return result;
    return describe(id);
}

TArborixStringTree& TfmMain::tree() {
    return stMainView->Tree();
}

// The node's own memory, sized by SetNodeDataSize in setUpResultsTree and filled by OnInitNode.
TMainNodeData* TfmMain::nodeData(TArborixNode* node) {
    return static_cast<TMainNodeData*>(tree().GetNodeData(node));
}

// The tree holds no texts of its own. FillTree merely sets the number of rows, and the handlers
// installed here fetch keys, texts, colours and pictures when the tree asks for them.
void TfmMain::setUpResultsTree() {
    TArborixStringTree& tree = this->tree();
    tree.SetNodeDataSize(int32_t(sizeof(TMainNodeData)));
    TArborixHeader& header = tree.Header();
    TArborixHeaderOptions options = header.Options();
    options.Include(hoGroupView);
    options.Include(hoVisible);
    options.Include(hoHeaderClickAutoSort);
    header.SetOptions(options);
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    paint.Exclude(toShowTreeLines);
    tree.SetPaintOptions(paint);
    TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
    selection.Include(toLevelSelectConstraint);
    selection.Include(toMultiSelect);
    tree.SetSelectionOptions(selection);
    tree.SetIncrementalSearch(isAll);
    tree.IncrementalSearchStart = ssAlwaysStartOver;

    TArborixTreeColumns& columns = header.Columns();
    columns.BeginUpdate();
    // Added in id order, so a column's index is its id. CheckColumnNames, the columns menu and the
    // handlers rely on this; moving a column on screen changes its position and not its index.
    for (int32_t id = 0; id < kColumnCount; ++id) {
        TArborixTreeColumn& column = columns.Add();
        column.SetText(GUI::AppStart::Translate(ColumnCaption(id)));
        if (kColumns[id].Width > 0)
            column.SetWidth(kColumns[id].Width);
        column.GroupText = GUI::AppStart::Translate(kColumns[id].Group);
    }
    columns[rcPortId].SetMinWidth(88);
    // The one column whose place differs from the order of adding; moving it pushes those behind
    // it one place to the right.
    columns[rcMacVlan].SetPosition(TColumnPosition(kColumns[rcMacVlan].Position));
    columns.EndUpdate();
    // The widest characters in every place, so any such value fits in the default width: all
    // digits are equally wide, "D" is the widest hex digit and "-" the widest separator.
    stMainView->SetFitSamples(rcPortId, "0000000000", true, 0); // beside the port picture
    stMainView->SetFitSamples(rcMacAddress, "DD-DD-DD-DD-DD-DD", false, 0);
    stMainView->SetFitSamples(rcIPAddress, "255.255.255.255", false, 0);
    header.SetAutoSizeIndex(0);
    stMainView->HeaderPopupMenu = miColumns;

    tree.OnInitNode = [this](TBaseArborixTree*, PArborixNode parent, PArborixNode node,
                             TArborixNodeInitStates& states) {
        TMainNodeData* data = nodeData(node);
        *data = TMainNodeData();
        // A top-level row is a port and gets a List; any other row is a device and gets an Item.
        // The rest of the class tells the two apart by which pointer is set.
        if (!parent || parent == this->tree().RootNode()) {
            // at() throws if the tree has more rows than there are keys, so the two must be
            // changed together, as FillTree and ClearView do.
            const TLineInfo& key = m_lineKeys.at(node->SiblingIndex);
            TMappingList* list = Results->Find(key);
            if (!list)
                throw Exception("The key does not exist in the dictionary");
            data->Key = key;
            data->List = list;
            // A single device is shown in the port's own row, so children appear from two devices
            // on.
            if (list->Count() > 1)
                states.Include(ivsHasChildren);
        } else {
            const TMainNodeData* parentData = nodeData(parent);
            // The child takes over the port's key but not its List; with a List it would count as
            // a port row.
            data->Key = parentData->Key;
            data->Item = parentData->List->Items.at(node->SiblingIndex).get();
        }
    };
    tree.OnInitChildren = [this](TBaseArborixTree*, PArborixNode node, uint32_t& count) {
        // NodeList throws for a device row, so the question is meant for port rows alone.
        count = uint32_t(NodeList(node)->Count());
    };
    tree.OnGetText = [this](TBaseArborixTree*, PArborixNode node, TColumnIndex column,
                            TVSTTextType, std::string& text) {
        text = GetCellText(node, column);
        // The marker stays English in reports and filters; only the cell shows it translated.
        text = isDeviceColumn(column) && text == kMultiple ? GUI::AppStart::Translate(kMultiple)
                                                           : GUI::MainView::DisplayText(text);
    };
    tree.OnPaintText = [this](TBaseArborixTree*, TGlimraDrawingCanvas& canvas, PArborixNode node,
                              TColumnIndex column, TVSTTextType) {
        if (isDeviceColumn(column) && GetCellText(node, column) == kMultiple)
            canvas.Font.Color = TGlimraWebColor::Create(0x80, 0x80, 0x80);
    };
    tree.OnBeforeCellPaint = [this](TBaseArborixTree*, TGlimraDrawingCanvas& canvas,
                                    PArborixNode node, TColumnIndex column,
                                    TArborixCellPaintMode mode, TArborixRect cell, TArborixRect&) {
        if (mode != cpmPaint || column != rcStatus || !IsPortNode(node))
            return;
        // 1 is painted green and 2 orange; other values keep the normal background. FillTree
        // counts the same two values as ports up and down.
        const int32_t status = NodeList(node)->OperStatus;
        if (status != 1 && status != 2)
            return;
        // The canvas goes on being used after this cell, so its brush is put back afterwards.
        const TGlimraBrush saved = canvas.Brush;
        canvas.Brush.Color = status == 1 ? TGlimraWebColor::Create(0x9A, 0xCD, 0x32)
                                         : TGlimraWebColor::Create(0xFF, 0x7F, 0x50);
        canvas.Brush.Style = 0;
        canvas.FillRect(float(cell.Left), float(cell.Top), float(cell.Right - cell.Left),
                        float(cell.Bottom - cell.Top));
        canvas.Brush = saved;
    };
    // The data module's common pictures: 1 port up, 2 port state unknown, 3 port down.
    UpdateTreeImages();
    GUI::PixelDensity::OnChange(this, this, [this](int32_t) { UpdateTreeImages(); });
    tree.OnGetImageIndexEx = [this](TBaseArborixTree*, PArborixNode node, TArborixImageKind kind,
                                    TColumnIndex column, bool&, int32_t& index,
                                    TArborixImageList*& list) {
        // -1 means no picture and stays for the cells that neither branch below covers.
        index = -1;
        if (kind != ikNormal && kind != ikSelected)
            return;
        if (column == rcPortId && IsPortNode(node)) {
            const int32_t status = NodeList(node)->OperStatus;
            index = status == 1 ? 1 : status == 2 ? 3 : 2;
        } else if (column == rcDeviceType) {
            index = DeviceClassIndex(node);
            // The list is exchanged only together with a valid index; the port pictures come from
            // the tree's own list.
            if (index >= 0)
                list = deviceClassImages();
        }
    };
    // One parent's children are sorted at a time; their texts and device types are read once.
    tree.OnStartOperation = [this](TBaseArborixTree*, TArborixOperationKind kind) {
        if (kind == okSortNode)
            m_sorting = true;
    };
    tree.OnEndOperation = [this](TBaseArborixTree*, TArborixOperationKind kind) {
        if (kind != okSortNode)
            return;
        // The cached texts belong to the children of one parent, so the next sort has to start
        // empty. Dropping the batch also ends its role as the current one; otherwise GetDeviceDesc
        // would go on answering from it after the sort.
        m_sorting = false;
        m_sortTexts = {};
        m_sortDescs.reset();
    };
    tree.OnCompareNodes = [this](TBaseArborixTree*, PArborixNode node1, PArborixNode node2,
                                 TColumnIndex column, int32_t& result) {
        result = CompareNodes(node1, node2, column, result);
    };
    tree.OnIncrementalSearch = [this](TBaseArborixTree*, PArborixNode node,
                                      const std::string& text, int32_t& result) {
        // 0 reports a match and -1 none. A row matches if the text of any visible column starts
        // with the typed text, ignoring case. The untranslated GetCellText is searched, not the
        // text shown.
        result = -1;
        const QString wanted = QString::fromStdString(text);
        TArborixTreeColumns& columns = this->tree().Header().Columns();
        for (int32_t column = 0; column < columns.Count(); ++column)
            if (columns[column].Visible() &&
                QString::fromStdString(GetCellText(node, column))
                    .startsWith(wanted, Qt::CaseInsensitive)) {
                result = 0;
                return;
            }
    };
}

int32_t TfmMain::CompareNodes(TArborixNode* Node1, TArborixNode* Node2, int32_t Column,
                              int32_t Result) {
    // Without a sort column the result handed in stays as it is.
    if (Column < 0)
        return Result;
    const bool ports = IsPortNode(Node1) && IsPortNode(Node2);
    // Compares instead of subtracting, so large tick counts and speeds cannot overflow the int32_t
    // result.
    auto order = [](auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); };
    // Compares the numbers behind the texts. If either row is a device, which has no such number,
    // the comparison falls through to the texts.
    if (Column == rcLastChange && ports)
        return order(NodeList(Node1)->LastChangeTicks, NodeList(Node2)->LastChangeTicks);
    if (Column == rcSpeed && ports)
        return order(uint64_t(NodeList(Node1)->Speed), uint64_t(NodeList(Node2)->Speed));
    if (Column == rcDeviceType) {
        // Made at the first comparison that needs it and kept until OnEndOperation, so the
        // siblings' device types are looked up once per sort and not once per comparison.
        if (m_sorting && !m_sortDescs)
            m_sortDescs = std::make_unique<GUI::MainView::TDeviceDescBatch>(
                deviceTypeMacsUnder(Node1->Parent));
        // Rows are grouped by class first, and the text decides within a class. Rows without a
        // known device have -1 and so come before the others in ascending order.
        const int32_t byIcon = order(DeviceClassIndex(Node1), DeviceClassIndex(Node2));
        if (byIcon != 0)
            return byIcon;
    }
    if (m_sorting) {
        // Room is made before sortText is called, because both calls return references into
        // m_sortTexts and growth between them would invalidate the first. Rows 3 and 7 of 48 need
        // 8 entries, but the cache grows to 48 at once.
        const size_t needed = std::max(Node1->SiblingIndex, Node2->SiblingIndex) + 1;
        if (m_sortTexts.size() < needed)
            m_sortTexts.resize(std::max<size_t>(needed, Node1->Parent->ChildCount));
        return NaturalCompare::CompareNatural(sortText(Node1, Column), sortText(Node2, Column));
    }
    // Outside a sort the texts are read afresh, since nothing would clear a cache when the data
    // change.
    return NaturalCompare::CompareNatural(GetCellText(Node1, Column), GetCellText(Node2, Column));
}

// Gathers the addresses GetDeviceDesc would otherwise look up one by one. Items with a stored
// description are left out because that one is used first.
std::vector<THWAddr> TfmMain::deviceTypeMacsUnder(TArborixNode* Parent) {
    std::vector<THWAddr> macs;
    // Backwards: a running sort rewrites only the forward links.
    for (PArborixNode node = Parent->LastChild; node; node = node->PrevSibling) {
        const TMainNodeData& data = *nodeData(node);
        // A port row has no Item, but with exactly one device it stands for that device.
        // DeviceClassIndex chooses in the same way, and the two must agree or the batch would miss
        // addresses.
        const TMappingItem* item = data.Item;
        if (!item && data.List && data.List->Count() == 1)
            item = data.List->Items.front().get();
        if (item && !item->DeviceDesc.IsAssigned())
            macs.push_back(item->MAC);
    }
    return macs;
}

// The entry sits at the sibling's index and is read again if it belongs to another node or column.
// The reference holds until m_sortTexts is resized or cleared.
const std::string& TfmMain::sortText(TArborixNode* Node, int32_t Column) {
    TSortText& entry = m_sortTexts.at(Node->SiblingIndex);
    if (entry.Node != Node || entry.Column != Column)
        entry = {Node, Column, GetCellText(Node, Column)};
    return entry.Text;
}

// -1 covers every case without a class picture: no device, several devices on the port, an empty
// MAC or an unknown device.
int32_t TfmMain::DeviceClassIndex(TArborixNode* Node) {
    const TMainNodeData& data = *nodeData(Node);
    const TMappingItem* item = data.Item;
    if (!item && data.List && data.List->Count() == 1)
        item = data.List->Items.front().get();
    if (!item || NetUtil::IsEmptyMAC(item->MAC))
        return -1;
    const TDeviceDesc desc = item->GetDeviceDesc();
    if (!desc.IsAssigned())
        return -1;
    return Nodique::Images::IndexCache().GetClassIndex(desc.Icon);
}

// Built at the first request and kept until UpdateTreeImages drops it after a change of size.
// Without device icons the common pictures serve instead, which may themselves not be there yet.
TArborixImageList* TfmMain::deviceClassImages() {
    if (!m_deviceClassImages && DeviceIcons && DeviceIcons->Count() > 0) {
        std::vector<QIcon> icons;
        for (int32_t i = 0; i < DeviceIcons->Count(); ++i)
            icons.push_back(DeviceIcons->Icon(i));
        m_deviceClassImages = GUI::TreeImages::ImageListOf(
            icons, GUI::TreeImages::DeviceClassImageSize(stMainView->Tree()));
    }
    return m_deviceClassImages ? m_deviceClassImages.get() : m_commonImages.get();
}

void TfmMain::UpdateTreeImages() {
    TArborixStringTree& tree = stMainView->Tree();
    GUI::TreeImages::UpdateCommonImages(tree, m_commonImages);
    // Made again at the new size when a cell next asks for one.
    if (m_deviceClassImages &&
        m_deviceClassImages->Width() != GUI::TreeImages::DeviceClassImageSize(tree))
        m_deviceClassImages.reset();
    // Asks for a repaint, so that visible rows take up the new pictures.
    stMainView->viewport()->update();
}

// Once OnInitNode has run, exactly one of List and Item is set, so this and IsDeviceNode exclude
// each other.
bool TfmMain::IsPortNode(TArborixNode* Node) {
    return nodeData(Node)->List != nullptr;
}

bool TfmMain::IsDeviceNode(TArborixNode* Node) {
    return nodeData(Node)->Item != nullptr;
}

TLineInfo TfmMain::NodeKey(TArborixNode* Node) {
    return nodeData(Node)->Key;
}

// Throws for a device row instead of returning null, so callers need no check of their own but
// must ask IsPortNode first when the row may be either kind.
TMappingList* TfmMain::NodeList(TArborixNode* Node) {
    TMappingList* list = nodeData(Node)->List;
    if (!list)
        throw Exception("Unexpected node type");
    return list;
}

TMappingItem* TfmMain::NodeItem(TArborixNode* Node) {
    TMappingItem* item = nodeData(Node)->Item;
    if (!item)
        throw Exception("Unexpected node type");
    return item;
}

// The untranslated text that sorting, searching and the cells start from. A port row answers for
// its own columns, and for the device columns if it has exactly one device; a device row answers
// for the device columns alone.
std::string TfmMain::GetCellText(TArborixNode* Node, int32_t Column) {
    const TMainNodeData& data = *nodeData(Node);
    std::string text;
    if (data.List) {
        const TMappingList& list = *data.List;
        const TMappingItem* single = list.Count() == 1 ? list.Items.front().get() : nullptr;
        const bool several = list.Count() > 1;
        // With several devices no single value would be right, so the marker stands in. A port
        // without devices passes this test and ends with an empty text below.
        if (isDeviceColumn(Column) && several)
            return kMultiple;
        switch (Column) {
        case rcPortId: text = std::to_string(uint32_t(data.Key.Port)); break;
        case rcPortName: text = list.GetPortCaption(data.Key); break;
        case rcStatus: text = list.GetStatusText(); break;
        case rcSpeed: text = list.GetSpeedText(); break;
        case rcDuplex: text = list.GetDuplexText(); break;
        case rcErrors: text = list.GetErrorsText(); break;
        case rcDiscards: text = list.GetDiscardsText(); break;
        case rcVlan: text = list.GetVlanText(); break;
        case rcLldp: text = list.GetLldpText(); break;
        case rcCdp: text = list.GetCdpText(); break;
        case rcPortAlias: text = list.IfAlias; break;
        case rcAdminStatus: text = list.GetAdminStatusText(); break;
        case rcTrunkVlan: text = list.GetTrunkVlanText(); break;
        case rcLastChange: text = list.GetLastChangeText(); break;
        case rcSwitch: text = GetSwitchCaption(data.Key); break;
        default:
            if (single)
                text = deviceCellText(*single, Column);
            break;
        }
    } else if (data.Item) {
        text = deviceCellText(*data.Item, Column);
    } else {
        throw Exception("Unexpected node type");
    }
    return trimmed(text);
}

std::string TfmMain::deviceCellText(const TMappingItem& item, int32_t column) {
    switch (column) {
    case rcMacAddress: return item.GetHWAddrCaption();
    // An unset address shows as blank instead of as an address of zeros.
    case rcIPAddress: return NetUtil::IsEmptyAddr(item.IPAddr) ? std::string() : item.GetIPCaption();
    case rcHostname: return item.Name;
    case rcDeviceType: return item.GetDeviceDesc().Kind;
    case rcVendor: return item.GetVendor();
    case rcMacVlan: return item.GetVlanText();
    default: return {};
    }
}

// Port columns are empty in a device row, so their text comes from the port above it; a device row
// can then stand alone with its port name and switch.
std::string TfmMain::GetCellTextOrParent(TArborixNode* Node, int32_t Column) {
    std::string text = GetCellText(Node, Column);
    if (text.empty() && IsDeviceNode(Node) && Node->Parent && Node->Parent != tree().RootNode() &&
        IsPortNode(Node->Parent))
        text = GetCellText(Node->Parent, Column);
    return text;
}

// A device named "core" with host name "sw1" gives "core [sw1]". If the host name is empty or the
// same, the name stands alone; an unknown GUID gives an empty text.
std::string TfmMain::GetSwitchCaption(const TLineInfo& Key) const {
    TDeviceItem* device = nullptr;
    if (!Common::MainData::MainData().Devices.FindByGuid(Key.Guid, device))
        return {};
    if (!device->Switch.HostName.empty() && device->Switch.HostName != device->Name)
        return device->Name + " [" + device->Switch.HostName + "]";
    return device->Name;
}

std::string TfmMain::GetSwitchHost(const TLineInfo& Key) const {
    TDeviceItem* device = nullptr;
    if (Common::MainData::MainData().Devices.FindByGuid(Key.Guid, device))
        return device->Switch.HostName;
    // Looked at only after the device list had no match: a default GUID then stands for the host
    // in QuickSwitchHost.
    if (Key.Guid == TGUID())
        return QuickSwitchHost;
    return {};
}

// Name is compared with the caption as shown, so it has to be in the interface language. The
// result is the place on screen and not the id; for hidden or unknown columns Position is left
// untouched.
bool TfmMain::FindColumnPosition(const std::string& Name, int32_t& Position) {
    TArborixTreeColumns& columns = tree().Header().Columns();
    for (int32_t column = 0; column < columns.Count(); ++column)
        if (columns[column].Visible() && columns[column].Text() == Name) {
            Position = int32_t(columns[column].Position());
            return true;
        }
    return false;
}

// Reads the menu's check mark and not the tree, so BuildColumnsMenu must have run before; until
// then at() throws.
bool TfmMain::IsColumnVisible(int32_t Column) const {
    return ColumnItems.at(size_t(Column))->isChecked();
}

void TfmMain::FillTree() {
    TArborixStringTree& tree = this->tree();
    // The old rows go before their keys are replaced, and the new keys are in place before the row
    // count is set, because OnInitNode reads m_lineKeys.
    tree.Clear();
    m_lineKeys = GUI::MainView::SortedLineKeys(*Results);
    tree.SetRootNodeCount(uint32_t(m_lineKeys.size()));
    // Expanding goes through the action, as if the user had chosen it, and is skipped for an empty
    // tree.
    if (acAutoExpand->isChecked() && tree.RootNodeCount() > 0)
        acExpandTree->trigger();
    PortsUp = Results->CountPortsWithStatus(1);
    PortsDown = Results->CountPortsWithStatus(2);
    DeviceCount = Results->CountUniqueHWAddrs();
    UpdateStatus();
}

// Empties the view and the run's counters but not Results; acLoadFile clears that itself directly
// afterwards, once no row points into it.
void TfmMain::ClearView() {
    CloseTopologyWindow();
    TArborixStringTree& tree = this->tree();
    tree.Clear();
    m_lineKeys.clear();
    // Without a sort column the next result appears in the order of SortedLineKeys.
    tree.Header().SetSortColumn(NoColumn);
    SetWindowTitle({});
    FinishedStages = 0;
    DevicesTotal = DevicesDone = SweepTotal = NamesTotal = NeverAnsweredCount = 0;
    SweepDone = 0;
    NamesDone = 0;
    LostDevices.clear();
    PortsUp = PortsDown = DeviceCount = 0;
}

// Confirms that column index and id still agree by comparing captions, and throws at the first
// difference.
void TfmMain::CheckColumnNames() {
    TArborixTreeColumns& columns = tree().Header().Columns();
    for (int32_t id = 0; id < kColumnCount; ++id) {
        const std::string expected = GUI::AppStart::Translate(ColumnCaption(id));
        if (columns[id].Text() != expected)
            throw Exception(General::Lang::Format("Column name mismatch: %s ≠ %s",
                                                  {columns[id].Text(), expected}));
    }
}

void TfmMain::BuildColumnsMenu() {
    // Clearing the menu deletes the actions it owns, so the pointers in ColumnItems are dropped
    // right after it.
    miColumns->clear();
    ColumnItems.clear();
    TArborixTreeColumns& columns = tree().Header().Columns();
    for (int32_t id = 0; id < columns.Count(); ++id) {
        QAction* item = miColumns->addAction(QString::fromStdString(columns[id].Text()));
        item->setCheckable(true);
        item->setChecked(columns[id].Visible());
        // The id travels with the action, so ApplyColumnMenu does not depend on the order of the
        // menu.
        item->setData(id);
        // triggered fires on a user's choice but not on setChecked, so building the menu does not
        // set off ApplyColumnMenu.
        connect(item, &QAction::triggered, this, [this] { ApplyColumnMenu(); });
        ColumnItems.push_back(item);
    }
}

void TfmMain::ApplyColumnMenu() {
    TArborixTreeColumns& columns = tree().Header().Columns();
    // Groups the changes, since every column is set again and not just the one that was clicked.
    columns.BeginUpdate();
    for (QAction* item : ColumnItems)
        columns[item->data().toInt()].SetVisible(item->isChecked());
    // The fit tree refits once the visibility has changed.
    columns.EndUpdate();
    // Comes last, when the tree already has the new visibility.
    BuildCopyMenu();
}
