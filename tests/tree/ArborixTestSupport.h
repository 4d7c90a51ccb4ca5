#pragma once
// Test doubles for the tree core: a host with a manual clock, a worker stand-in that validates on
// demand, and an event recorder.

#include "Arborix.Core.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TFakeArborixHost : public TArborixTreeHost {
public:
    bool WindowExists() const override { return Window; }
    bool IsGuiThread() const override { return GuiThread; }
    int32_t FontPixelsPerInch() const override { return Ppi; }
    TArborixRect ClientRect() const override { return {0, 0, 400, 300}; }
    void SetTimer(uint32_t id, uint32_t elapseMs) override { Timers[id] = Now + elapseMs; }
    void KillTimer(uint32_t id) override { Timers.erase(id); }
    void InvalidateRect(const TArborixRect*) override { ++Invalidations; }
    void SetRedraw(bool enabled) override { RedrawCalls.push_back(enabled); }
    uint64_t TickCount() const override { return Now; }
    void Beep() override { ++Beeps; }
    void ShowHelp(int32_t context) override { HelpShown.push_back(context); }
    void ShowPopupMenu(TPopupMenu* menu, TArborixPoint p) override {
        Menus.push_back({menu, p});
    }
    bool TakeFocus() override { return false; }
    void BeginDrag() override { ++DragsBegun; }
    void HideHint() override { ++HintsHidden; }
    TModifierKeys ModifierKeys() const override { return Modifiers; }
    TArborixPoint CursorPos() const override { return Cursor; }

    // Moves the clock on by Ms, delivering every timer that falls due on the way.
    void Advance(uint64_t ms);

    TBaseArborixTree* Tree = nullptr;
    uint64_t Now = 0;
    int32_t Ppi = 96;
    bool Window = true;
    bool GuiThread = true;
    std::map<uint32_t, uint64_t> Timers; // id -> due time
    int Invalidations = 0;
    std::vector<bool> RedrawCalls;
    int Beeps = 0;
    std::vector<int32_t> HelpShown;
    struct TShownMenu {
        TPopupMenu* Menu;
        TArborixPoint At;
    };
    std::vector<TShownMenu> Menus;
    int DragsBegun = 0;
    int HintsHidden = 0;
    TModifierKeys Modifiers;
    TArborixPoint Cursor{-1, -1};
};

// Does on request what the background worker does: one build per queued tree.
class TManualValidationQueue : public TArborixValidationQueue {
public:
    void EnqueueTree(TBaseArborixTree& tree) override;
    bool WithdrawTree(TBaseArborixTree& tree) override;
    // Validates every queued tree; returns how many builds succeeded.
    int RunPending();

    std::vector<TBaseArborixTree*> Pending;
    int Enqueued = 0;
};

// Hooks every event of a tree and writes one line per event.
class TArborixEventLog {
public:
    explicit TArborixEventLog(TBaseArborixTree& tree, const TFakeArborixHost* clock = nullptr);
    // Unhooks the handlers, so a tree that outlives the log frees its nodes silently.
    ~TArborixEventLog();
    TArborixEventLog(const TArborixEventLog&) = delete;
    TArborixEventLog& operator=(const TArborixEventLog&) = delete;
    // "nil", or the node's path of sibling indexes such as "0.2".
    static std::string Name(PArborixNode node);

    std::vector<std::string> Lines;

private:
    TBaseArborixTree& m_tree;
};

// A tree whose nodes carry an id in their user data, as the randomised tests need.
int64_t NodeId(TBaseArborixTree& tree, PArborixNode node);
void SetNodeId(TBaseArborixTree& tree, PArborixNode node, int64_t id);
