/*
 * Paints widgets in the dark look by standing in front of Fusion: the draw overrides paint the
 * elements they have a Draw helper for and hand the rest to QProxyStyle. The base style calls back
 * through the proxy for the parts of a control, so an element handled here also shows up inside
 * controls that Fusion lays out. Palette colours come from m_table, while menu text colours come
 * from GetSysColor, so both must hold the same table. TDarkMode::Enable sees to that by filling
 * the shared table first and passing the same one in.
 */
#include "Windows.DarkMode.h"

#include <QPainter>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

using namespace Windows::DarkMode;

// Red sits in the low byte, the reverse of 0xRRGGBB: 0x00DA822A gives QColor(0x2A, 0x82, 0xDA). An
// index outside the table comes back from GetSysColor as 0 and so turns black.
QColor darkColor(int32_t index) {
    const int32_t value = GetSysColor(index);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The order of the tests sets the priority: disabled beats pressed, and pressed beats hover. A
// checked button under the mouse is tbHotChecked, but while held down it is plain tbPressed.
TToolButtonState toolButtonState(QStyle::State state) {
    if (!(state & QStyle::State_Enabled))
        return tbDisabled;
    if (state & QStyle::State_Sunken)
        return tbPressed;
    if (state & QStyle::State_MouseOver)
        return state & QStyle::State_On ? tbHotChecked : tbHot;
    if (state & QStyle::State_On)
        return tbChecked;
    return tbNormal;
}

// In both cases the ampersand itself is not drawn; the style hint decides only whether the letter
// after it is underlined.
int mnemonicFlags(const QStyle* style, const QStyleOption* option, const QWidget* widget) {
    return style->styleHint(QStyle::SH_UnderlineShortcut, option, widget) ? Qt::TextShowMnemonic
                                                                           : Qt::TextHideMnemonic;
}

} // namespace

namespace Windows::DarkMode {

// The proxy owns the Fusion instance and deletes it along with itself.
TDarkStyle::TDarkStyle(const TDarkColorTable& table)
    : QProxyStyle(QStyleFactory::create("Fusion")), m_table(table) {}

QPalette TDarkStyle::standardPalette() const {
    return DarkPalette(m_table);
}

// The incoming palette is replaced, not adjusted, so the application gets the dark colours
// whatever it passes in when the style is installed.
void TDarkStyle::polish(QPalette& palette) {
    palette = DarkPalette(m_table);
}

void TDarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    const bool enabled = option->state & State_Enabled;
    // A return means the element is finished, a break leads to the base call at the end. A case
    // that paints and then breaks would have Fusion paint over it.
    switch (element) {
    case PE_IndicatorCheckBox:
        // A partly checked box keeps the base style's picture.
        if (option->state & State_NoChange)
            break;
        DrawCheckBox(*painter, option->rect, option->state & State_On,
                     option->state & State_Sunken, !enabled);
        return;
    case PE_IndicatorRadioButton:
        DrawRadioButton(*painter, option->rect, option->state & State_On, !enabled);
        return;
    case PE_FrameGroupBox:
        DrawGroupBoxFrame(*painter, option->rect);
        return;
    case PE_FrameTabWidget:
        DrawTabPane(*painter, option->rect);
        return;
    case PE_PanelButtonTool:
        DrawToolBarButton(*painter, option->rect, toolButtonState(option->state), false);
        return;
    case PE_IndicatorButtonDropDown:
        DrawToolBarButton(*painter, option->rect, toolButtonState(option->state), true);
        return;
    case PE_PanelMenu:
        DrawMenuItemBack(*painter, option->rect, false);
        return;
    // qobject_cast also gives null for a null widget, so a frame drawn without one takes the base
    // path.
    case PE_Frame:
        // Only the scroll box: lists, memos and trees keep the base frame.
        if (const auto* box = qobject_cast<const QScrollArea*>(widget)) {
            DrawScrollBoxFrame(*painter, option->rect, box->frameWidth());
            return;
        }
        break;
    case PE_PanelMenuBar:
        DrawMenuBarBack(*painter, option->rect);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TDarkStyle::drawControl(ControlElement element, const QStyleOption* option,
                             QPainter* painter, const QWidget* widget) const {
    switch (element) {
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            // Only tabs above the page are painted here; bars on the other three sides keep the
            // base shape.
            if (tab->shape != QTabBar::RoundedNorth && tab->shape != QTabBar::TriangularNorth)
                break;
            // Beginning and End follow reading order, but DrawTabItem gets the left end first and
            // the right end second. In a right-to-left bar the Beginning tab sits at the far
            // right, so first = true, last = false is passed as false, true. A lone tab counts as
            // both ends in either direction.
            const bool only = tab->position == QStyleOptionTab::OnlyOneTab;
            const bool ltr = option->direction != Qt::RightToLeft;
            const bool first = only || tab->position == QStyleOptionTab::Beginning;
            const bool last = only || tab->position == QStyleOptionTab::End;
            DrawTabItem(*painter, option->rect, ltr ? first : last, ltr ? last : first,
                        option->state & State_Selected, option->state & State_MouseOver);
            return;
        }
        break;
    case CE_HeaderSection:
        DrawHeaderItem(*painter, option->rect, option->state & State_MouseOver, true);
        return;
    case CE_HeaderEmptyArea:
        DrawHeaderItem(*painter, option->rect, false, false);
        return;
    // The cast is tested here because drawMenuItem, like drawMenuBarItem below, repeats it and
    // uses the result without a check.
    case CE_MenuItem:
        if (qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawMenuItem(option, painter, widget);
            return;
        }
        break;
    case CE_MenuBarItem:
        if (qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawMenuBarItem(option, painter, widget);
            return;
        }
        break;
    case CE_MenuBarEmptyArea:
        DrawMenuBarBack(*painter, option->rect);
        return;
    case CE_SizeGrip:
        if (const auto* grip = qstyleoption_cast<const QStyleOptionSizeGrip*>(option))
            if (grip->corner == Qt::BottomRightCorner) {
                DrawSizeGrip(*painter, option->rect);
                return;
            }
        break;
    case CE_ProgressBarGroove:
        DrawProgressFrame(*painter, option->rect);
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TDarkStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (control == CC_SpinBox)
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            // The option is const, so a copy loses the two arrow bits and the base draws what
            // remains. The halves are painted afterwards and so land on top.
            QStyleOptionSpinBox rest = *spin;
            rest.subControls &= ~(SC_SpinBoxUp | SC_SpinBoxDown);
            QProxyStyle::drawComplexControl(control, &rest, painter, widget);
            if (spin->buttonSymbols == QAbstractSpinBox::NoButtons)
                return;
            // The untouched option decides which halves are painted: with only SC_SpinBoxUp set,
            // one half is drawn.
            const bool enabled = spin->state & State_Enabled;
            for (auto [sub, arrow] : {std::pair{SC_SpinBoxUp, saUp}, {SC_SpinBoxDown, saDown}})
                if (spin->subControls & sub)
                    DrawSpinHalf(*painter, subControlRect(control, spin, sub, widget), arrow,
                                 enabled);
            return;
        }
    if (control == CC_Slider)
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            if (slider->subControls & SC_SliderGroove)
                DrawTrackBarChannel(*painter,
                                    subControlRect(control, slider, SC_SliderGroove, widget));
            // The channel is already painted, so its bit is cleared before the base adds the
            // handle and tick marks over it. With the bit left in, Fusion would cover the channel
            // with its own groove.
            QStyleOptionSlider rest = *slider;
            rest.subControls &= ~SC_SliderGroove;
            QProxyStyle::drawComplexControl(control, &rest, painter, widget);
            return;
        }
    if (control == CC_ToolButton)
        if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option))
            if (tool->subControls & SC_ToolButtonMenu) {
                // A split button: the face, the arrow part with its triangle, the label.
                const QRect button = subControlRect(control, tool, SC_ToolButton, widget);
                const QRect menu = subControlRect(control, tool, SC_ToolButtonMenu, widget);
                // The option has one state for the whole button, and activeSubControls tells which
                // part is held. Sunken is taken from the other part: with the arrow pressed on an
                // unchecked button under the mouse, the menu part is tbPressed and the face falls
                // back to tbHot.
                QStyle::State buttonState = tool->state;
                if (!(tool->activeSubControls & SC_ToolButton))
                    buttonState &= ~State_Sunken;
                QStyle::State menuState = tool->state;
                if (!(tool->activeSubControls & SC_ToolButtonMenu))
                    menuState &= ~State_Sunken;
                DrawToolBarButton(*painter, button, toolButtonState(buttonState), false);
                DrawToolBarButton(*painter, menu, toolButtonState(menuState), true);
                // Narrowing the label to the face keeps icon and text out of the arrow part.
                // drawControl has no case for CE_ToolButtonLabel, so Fusion draws it.
                QStyleOptionToolButton label = *tool;
                label.rect = button;
                label.state = buttonState;
                drawControl(CE_ToolButtonLabel, &label, painter, widget);
                return;
            }
    // Tool buttons without a menu part come here too; the base asks for PE_PanelButtonTool through
    // the proxy, which brings their face back to drawPrimitive.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QSize TDarkStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                   const QSize& size, const QWidget* widget) const {
    // expandedTo works on each dimension alone: a grip of 13 x 24 becomes 20 x 24.
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // The six squares of the grip need 18 pixels each way.
    if (type == CT_SizeGrip)
        result = result.expandedTo(QSize(20, 20));
    return result;
}

// Paints the item from back to front: background, check column, text with shortcut, submenu arrow.
// The option must already be known to be a QStyleOptionMenuItem.
void TDarkStyle::drawMenuItem(const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const QRect rect = item->rect;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        DrawMenuSeparator(*painter, rect);
        return;
    }
    const bool enabled = item->state & State_Enabled;
    DrawMenuItemBack(*painter, rect, enabled && (item->state & State_Selected));
    // The minimum of 20 leaves room for a check mark when the menu has no icons. For an item of
    // 200 x 24 at 0,0 with maxIconWidth 16, the column covers x 2 to 21.
    const int checkColumn = std::max(item->maxIconWidth, 20);
    const QRect check(rect.x() + 2, rect.y() + 1, checkColumn, rect.height() - 2);
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    if (!item->icon.isNull()) {
        if (checked) {
            // A checked item with an icon gets this rounded plate behind the icon instead of a
            // check mark. The inset of 1.5 puts the one-pixel outline on pixel centres, which
            // keeps it sharp under antialiasing. Both greys are literals and do not follow the
            // colour table.
            const QColor back(81, 81, 81);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QColor(45, 45, 45));
            painter->setBrush(back);
            painter->drawRoundedRect(QRectF(check).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
            painter->restore();
        }
        // center() rounds down, hence the + 1: in a column from 2 to 21 the centre is 11, so a 16
        // pixel icon runs from 4 to 19, two pixels from either side.
        const int extent = pixelMetric(PM_SmallIconSize, option, widget);
        const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        item->icon.paint(painter, QRect(check.center().x() - extent / 2 + 1,
                                        check.center().y() - extent / 2 + 1, extent, extent),
                         Qt::AlignCenter, mode, checked ? QIcon::On : QIcon::Off);
    } else if (checked) {
        DrawMenuCheck(*painter, check);
    }
    QString text = item->text, shortcut;
    // Label and shortcut arrive in one string: "Open\tCtrl+O" splits into "Open" and "Ctrl+O".
    // Without a tab, shortcut stays empty and is not drawn.
    const int tab = text.indexOf('\t');
    if (tab >= 0) {
        shortcut = text.mid(tab + 1);
        text = text.left(tab);
    }
    // The arrow's space is held back on items without a submenu too, so shortcuts line up down the
    // menu. In the 200 pixel example the text starts at 21 + 7 = 28 and is 199 - 21 - 7 - 16 - 4 =
    // 151 wide, ending at 178; the arrow box starts at 181.
    const int arrowWidth = 16;
    const QRect textRect(check.right() + 7, rect.y(), rect.right() - check.right() - 7 -
                                                          arrowWidth - 4, rect.height());
    painter->save();
    QFont font = item->font;
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setBold(true);
    painter->setFont(font);
    painter->setPen(darkColor(enabled ? 18 : 17));
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip |
                      mnemonicFlags(this, option, widget);
    painter->drawText(textRect, flags | Qt::AlignLeft, text);
    if (!shortcut.isEmpty())
        painter->drawText(textRect, flags | Qt::AlignRight, shortcut);
    painter->restore();
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        DrawMenuSubmenuArrow(*painter,
                             QRect(rect.right() - arrowWidth - 2, rect.y(), arrowWidth,
                                   rect.height()));
}

void TDarkStyle::drawMenuBarItem(const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // A disabled title is never highlighted, even when selected, and its text uses the same grey
    // entry, 17, as disabled menu items.
    const bool enabled = item->state & State_Enabled;
    DrawMenuBarItemBack(*painter, item->rect,
                        enabled && (item->state & (State_Selected | State_Sunken)));
    painter->save();
    painter->setFont(item->font);
    painter->setPen(darkColor(enabled ? 7 : 17));
    painter->drawText(item->rect,
                      Qt::AlignCenter | Qt::TextSingleLine | mnemonicFlags(this, option, widget),
                      item->text);
    painter->restore();
}

} // namespace Windows::DarkMode
