#pragma once
// What the tree control needs of its window: timers, repaints, redraw suspension, the thread test
// and the font resolution. The Qt widget implements it; tests use a fake with a manual clock.

#include "Arborix.Types.h"

#include <cstdint>
#include <optional>
#include <string>

class TPopupMenu;

class TArborixTreeHost {
public:
    virtual ~TArborixTreeHost() = default;

    // False once the window is gone; the tree then sets no timers and repaints nothing.
    virtual bool WindowExists() const = 0;
    // Whether the caller runs on the thread that owns the window.
    virtual bool IsGuiThread() const = 0;
    // Pixels per inch of the control's font; sizes given for 96 are scaled by it.
    virtual int32_t FontPixelsPerInch() const = 0;
    virtual TArborixRect ClientRect() const = 0;

    // One-shot timer per id: a second SetTimer for the same id replaces the running one. When it
    // expires the host calls TBaseArborixTree::TimerTick(id) on the GUI thread.
    virtual void SetTimer(uint32_t id, uint32_t elapseMs) = 0;
    virtual void KillTimer(uint32_t id) = 0;

    // Schedules a repaint of Rect in client pixels, of the whole client area for nullptr.
    virtual void InvalidateRect(const TArborixRect* rect) = 0;
    // Stops or resumes the window's redrawing (used around update brackets).
    virtual void SetRedraw(bool enabled) = 0;
    // While suspended (calls nest), repaint requests are dropped; repaints already pending stay.
    virtual void SuspendRepaints(bool /*suspend*/) {}

    // Redraws the window frame only.
    virtual void RedrawFrame() {}
    // Re-applies the window styles (scroll bars, repaint on resize).
    virtual void RecreateWindow() {}
    virtual bool ThemesEnabled() const { return true; }
    // The theme's check box side at Ppi pixels per inch; 0 when the theme has none.
    virtual int32_t ThemeCheckBoxSize(int32_t /*ppi*/) const { return 0; }
    virtual void ShowCursor(TArborixCursor /*cursor*/) {}
    // Pops up the header's context menu for Column at P (client pixels); false without one.
    virtual bool PopupHeaderMenu(int32_t /*column*/, int32_t /*x*/, int32_t /*y*/) { return false; }
    // The RGB value of a system colour (tag 0x80000000 plus index) in the window's palette;
    // nullopt for an index the host does not know.
    virtual std::optional<int32_t> SystemColor(int32_t /*color*/) const { return std::nullopt; }
    // The face and pixel size of the platform's GUI font, which the font name "default" means.
    virtual std::string SystemFontFace() const { return "sans-serif"; }
    virtual int32_t SystemFontPixelSize() const { return 13; }
    virtual bool ControlFocused() const { return false; }
    virtual bool ControlEnabled() const { return true; }
    // Whether the left mouse button is down at this moment.
    virtual bool LeftMouseButtonDown() const { return false; }
    // The modifier keys held at this moment.
    struct TModifierKeys {
        bool Shift = false;
        bool Alt = false;
        bool Ctrl = false;
        bool Meta = false;
    };
    virtual TModifierKeys ModifierKeys() const { return {}; }
    // How far the mouse moves before a press becomes a drag.
    virtual int32_t DragThreshold() const { return 4; }
    // Between client and screen coordinates.
    virtual TArborixPoint ClientToScreen(TArborixPoint p) const { return p; }
    virtual TArborixPoint ScreenToClient(TArborixPoint p) const { return p; }
    // Moves the client pixels (all, or inside Rect) by (Dx, Dy); the uncovered band is repainted.
    virtual void ScrollClient(int32_t /*dx*/, int32_t /*dy*/, const TArborixRect* /*rect*/) {}
    // Paints the pending update region now.
    virtual void UpdateWindow() {}
    // One scroll bar's range (Max inclusive), page, position and visibility.
    struct TScrollBarState {
        int32_t Min = 0;
        int32_t Max = 0;
        int32_t Page = 0;
        int32_t Position = 0;
        bool Visible = false;
        // A shown bar with nothing to scroll is disabled instead of hidden.
        bool Enabled = true;
    };
    virtual void SetScrollBar(bool /*horizontal*/, const TScrollBarState& /*state*/) {}
    // Lines per wheel notch; a negative value means a page per notch.
    virtual int32_t WheelScrollLines() const { return 3; }
    // Thickness of a horizontal bar and width of a vertical one.
    virtual int32_t HorizontalScrollBarHeight() const { return 16; }
    virtual int32_t VerticalScrollBarWidth() const { return 16; }
    // A monotonic millisecond clock.
    virtual uint64_t TickCount() const { return 0; }

    // Input -------------------------------------------------------------------------------
    // The platform's warning sound.
    virtual void Beep() {}
    // Shows the application's help for a non-zero context.
    virtual void ShowHelp(int32_t /*context*/) {}
    // The first non-zero help context of the window's parents; 0 for none.
    virtual int32_t ParentHelpContext() const { return 0; }
    // Gives the window the input focus; false when it cannot take it.
    virtual bool TakeFocus() { return false; }
    // Pops up a node's context menu at P (screen pixels).
    virtual void ShowPopupMenu(TPopupMenu* /*menu*/, TArborixPoint /*p*/) {}
    // Starts the platform's drag from the tree once the mouse moves past the threshold.
    virtual void BeginDrag() {}
    // The mouse position in client pixels.
    virtual TArborixPoint CursorPos() const { return {-1, -1}; }
    // Hides the application's hint window without resetting the tree's hint state.
    virtual void HideHint() {}
    // Whether some window holds the mouse capture, and whether the application is active.
    virtual bool MouseCaptured() const { return false; }
    virtual bool ApplicationActive() const { return true; }
};
