// The settings dialog's applications page: the page's own copies of the external applications
// in a list with Add, Edit and Delete.

#include "GUI.Settings.h"

#include "GUI.AppStart.h"
#include "GUI.ApplicationEdit.h"
#include "GUI.Common.Messages.h"
#include "GUI.DialogBase.h"
#include "GUI.DialogButtons.h"
#include "GUI.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "GUI.Types.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

using GUI::AppStart::Translate;

namespace {

enum : int32_t { kUrlPicture = 0, kProgramPicture = 1 };

// The widest the name column grows to fit a name (96-dpi pixels).
const int32_t kNameMaxWidth = 320;

// A globe for links, a terminal window for programs.
QImage applicationPicture(int32_t size, bool url) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    painter.setPen(QPen(QColor(0x0078D4), 1.2));
    if (url) {
        painter.drawEllipse(QRectF(2, 2, 12, 12));
        painter.drawEllipse(QRectF(5.5, 2, 5, 12));
        painter.drawLine(QPointF(2, 8), QPointF(14, 8));
    } else {
        painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
        painter.drawLine(QPointF(4, 6), QPointF(6.5, 8));
        painter.drawLine(QPointF(6.5, 8), QPointF(4, 10));
        painter.drawLine(QPointF(8, 10.5), QPointF(11.5, 10.5));
    }
    return image;
}

QPushButton* actionButton(QAction* action) {
    auto* button = new QPushButton(action->text());
    button->setMinimumWidth(80);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

} // namespace

QWidget* TfmSettings::createApplicationsPage() {
    auto* page = new QWidget;
    page->setObjectName("tsApplications");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    stApplications = new TArborixFitTree;
    stApplications->setObjectName("stApplications");
    stApplications->setMinimumHeight(GUI::DialogBase::Scale(200, this));
    // Room for the three columns at their design widths, a scroll bar and the frame (the
    // tree's own minimum belongs to its column fit).
    page->setMinimumWidth(GUI::DialogBase::Scale(120 + 225 + 96 + 24, this));
    layout->addWidget(stApplications, 1);

    acAddApplication = new QAction("Add...", this);
    acAddApplication->setObjectName("acAddApplication");
    acEditApplication = new QAction("Edit...", this);
    acEditApplication->setObjectName("acEditApplication");
    acDeleteApplication = new QAction("Delete", this);
    acDeleteApplication->setObjectName("acDeleteApplication");
    connect(acAddApplication, &QAction::triggered, this, [this] { acAddApplicationExecute(); });
    connect(acEditApplication, &QAction::triggered, this, [this] { acEditApplicationExecute(); });
    connect(acDeleteApplication, &QAction::triggered, this,
            [this] { acDeleteApplicationExecute(); });
    auto* buttons = new QHBoxLayout;
    for (QAction* action : {acAddApplication, acEditApplication, acDeleteApplication})
        buttons->addWidget(actionButton(action));
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_applicationsMenu = new TPopupMenu(this);
    m_applicationsMenu->addAction(acEditApplication);
    m_applicationsMenu->addAction(acDeleteApplication);

    EditApplication = [this](TExtAppItem& item) {
        TfmApplicationEdit editor(this);
        editor.SetAppName(item.Name);
        editor.SetCmdLine(item.ExecPath);
        editor.SetShortCut(item.ShortCut);
        if (editor.exec() != mrOK)
            return false;
        item.Name = editor.AppName();
        item.ExecPath = editor.CmdLine();
        item.ShortCut = editor.ShortCut();
        return true;
    };
    setUpApplicationsTree();
    const TExtAppList& list = GUI::ExtApps::ExtApps();
    for (size_t i = 0; i < list.Count(); ++i)
        addApplicationNode(std::make_unique<TExtAppItem>(list[i]));
    fitApplicationNames();
    UpdateApplicationActions();
    return page;
}

void TfmSettings::setUpApplicationsTree() {
    TArborixStringTree& tree = stApplications->Tree();
    tree.SetNodeDataSize(int32_t(sizeof(TExtAppItem*)));
    TArborixHeader& header = tree.Header();
    TArborixHeaderOptions options = header.Options();
    options.Include(hoVisible);
    header.SetOptions(options);
    TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
    paint.Exclude(toShowRoot);
    paint.Exclude(toShowTreeLines);
    tree.SetPaintOptions(paint);
    TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
    selection.Include(toMultiSelect);
    tree.SetSelectionOptions(selection);
    TArborixTreeColumns& columns = header.Columns();
    columns.BeginUpdate();
    const struct {
        const char* Caption;
        int32_t Width;
    } kColumns[] = {{"Name", 120}, {"Command line", 225}, {"Shortcut", 96}};
    for (const auto& spec : kColumns) {
        TArborixTreeColumn& column = columns.Add();
        column.SetText(Translate(spec.Caption));
        column.SetWidth(spec.Width);
    }
    columns.EndUpdate();
    header.SetAutoSizeIndex(1);
    options = header.Options();
    options.Include(hoAutoResize);
    header.SetOptions(options);

    const int32_t size = GUI::Settings::ApplicationImageSize(GUI::DialogBase::Scale(16, this));
    m_applicationImages = std::make_unique<TArborixImageList>(size, size);
    m_applicationImages->Add(GUI::Platform::Qt::ImageListBytes(applicationPicture(size, true)));
    m_applicationImages->Add(GUI::Platform::Qt::ImageListBytes(applicationPicture(size, false)));
    tree.SetImages(m_applicationImages.get());
    tree.PopupMenu = m_applicationsMenu;

    tree.OnGetText = [this](TBaseArborixTree*, PArborixNode node, TColumnIndex column,
                            TVSTTextType, std::string& text) {
        const TExtAppItem* item = nodeItem(node);
        if (!item)
            return;
        switch (column) {
        case 0:
            text = Translate(item->Name);
            break;
        case 1:
            text = item->ExecPath;
            break;
        case 2:
            text = item->ShortCut ? GUI::ShortCuts::ShortCutToText(item->ShortCut) : "";
            break;
        default:
            break;
        }
    };
    tree.OnGetImageIndexEx = [this](TBaseArborixTree*, PArborixNode node, TArborixImageKind kind,
                                    TColumnIndex column, bool&, int32_t& index,
                                    TArborixImageList*&) {
        const TExtAppItem* item = nodeItem(node);
        if (column == 0 && item && (kind == ikNormal || kind == ikSelected))
            index = item->IsUrl() ? kUrlPicture : kProgramPicture;
    };
    tree.OnFreeNode = [this](TBaseArborixTree*, PArborixNode node) {
        if (TExtAppItem* item = nodeItem(node))
            m_applications.erase(item);
    };
    tree.OnAddToSelection = [this](TBaseArborixTree*, PArborixNode) {
        UpdateApplicationActions();
    };
    tree.OnRemoveFromSelection = [this](TBaseArborixTree*, PArborixNode) {
        UpdateApplicationActions();
    };
    tree.OnChange = [this](TBaseArborixTree*, PArborixNode) { UpdateApplicationActions(); };
    tree.OnStructureChange = [this](TBaseArborixTree*, PArborixNode, TChangeReason) {
        UpdateApplicationActions();
    };
    tree.OnNodeDblClick = [this](TBaseArborixTree*, const THitInfo& hit) {
        if (hit.Node)
            GUI::Types::QueueCall(this, [this] { acEditApplicationExecute(); });
    };
}

TExtAppItem* TfmSettings::nodeItem(TArborixNode* node) {
    if (!node)
        return nullptr;
    auto* data = static_cast<TExtAppItem**>(stApplications->Tree().GetNodeData(node));
    return data ? *data : nullptr;
}

void TfmSettings::fitApplicationNames() {
    std::vector<TArborixFitTree::TFitText> names;
    for (const TExtAppItem* item : Applications())
        names.push_back({Translate(item->Name), 0});
    stApplications->SetFitSamples(0, std::move(names), true, kNameMaxWidth);
}

void TfmSettings::addApplicationNode(std::unique_ptr<TExtAppItem> item) {
    TExtAppItem* raw = item.get();
    m_applications[raw] = std::move(item);
    stApplications->Tree().AddChild(nullptr, raw);
}

uint32_t TfmSettings::selectedApplications() {
    TArborixStringTree& tree = stApplications->Tree();
    uint32_t count = 0;
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node))
        ++count;
    return count;
}

std::vector<const TExtAppItem*> TfmSettings::Applications() {
    std::vector<const TExtAppItem*> items;
    TArborixStringTree& tree = stApplications->Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node))
        if (const TExtAppItem* item = nodeItem(node))
            items.push_back(item);
    return items;
}

void TfmSettings::UpdateApplicationActions() {
    const uint32_t selected = selectedApplications();
    acAddApplication->setEnabled(true);
    acEditApplication->setEnabled(selected == 1);
    acDeleteApplication->setEnabled(selected >= 1);
}

void TfmSettings::acAddApplicationExecute() {
    auto item = std::make_unique<TExtAppItem>();
    if (EditApplication && EditApplication(*item)) {
        addApplicationNode(std::move(item));
        fitApplicationNames();
    }
    UpdateApplicationActions();
}

void TfmSettings::acEditApplicationExecute() {
    TArborixStringTree& tree = stApplications->Tree();
    PArborixNode node = tree.GetFirstSelected();
    TExtAppItem* item = nodeItem(node);
    if (!item || selectedApplications() != 1)
        return;
    // The node keeps its item unless the editor confirms.
    TExtAppItem edited = *item;
    if (EditApplication && EditApplication(edited)) {
        *item = edited;
        tree.InvalidateNode(node);
        fitApplicationNames();
    }
}

void TfmSettings::acDeleteApplicationExecute() {
    TArborixStringTree& tree = stApplications->Tree();
    if (selectedApplications() == 0 ||
        !GUI::Common::ConfirmDelete(Translate("OK to delete selected items?")))
        return;
    std::vector<PArborixNode> nodes;
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node))
        nodes.push_back(node);
    for (PArborixNode node : nodes)
        tree.DeleteNode(node);
    UpdateApplicationActions();
}
