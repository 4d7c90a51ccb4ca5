#pragma once
// External applications: programs and links that open a device, with placeholders for the
// device's address, the selected row's cells and values the user is asked for.

#include "GUI.ShortCuts.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TCustomIniFile;

// Column captions with the selected row's cell texts.
using TCellValues = std::vector<std::pair<std::string, std::string>>;

class TExtAppItem {
public:
    TExtAppItem() = default;
    TExtAppItem(std::string name, std::string execPath, TShortCut shortCut)
        : ShortCut(shortCut), Name(std::move(name)), ExecPath(std::move(execPath)) {}

    // Letters and "://" at the start, any case.
    bool IsUrl() const;
    // True when ExecPath names a column ("[IP address]"); callers without a row leave such
    // applications out.
    bool HasColumnPlaceholders() const;
    // Expands (asking for the prompt placeholders) and launches without waiting. Throws
    // EAbort when the prompt is cancelled, EInputFailed when a cell value is refused and
    // EOSError when the program cannot be started.
    void Run(const std::string& target, const TCellValues& values) const;

    TShortCut ShortCut = 0;
    std::string Name;
    std::string ExecPath;
};

class TExtAppList {
public:
    void Add(const std::string& name, const std::string& command, TShortCut shortCut);
    void Clear() { Items.clear(); }
    size_t Count() const { return Items.size(); }
    TExtAppItem& operator[](size_t index) { return *Items[index]; }
    const TExtAppItem& operator[](size_t index) const { return *Items[index]; }

    // Reads [Applications]; a missing or zero Count gives the four defaults.
    void LoadFromIni(const TCustomIniFile& ini);
    // Writes Count and every item's keys; keys beyond the count stay.
    void SaveToIni(TCustomIniFile& ini) const;
    void AddDefaults();

    std::vector<std::unique_ptr<TExtAppItem>> Items;
};

namespace GUI::ExtApps {

// The program's list; GUI thread only.
TExtAppList& ExtApps();

// What Run starts: the program and its arguments, or "xdg-open" with the link. The template
// is split first (blanks separate, double quotes group, "" inside quotes is one quote), then
// each argument is expanded, so a value never adds, splits or joins arguments; the program
// word is taken as written. Link values are percent-encoded. Throws as Run does, and
// EInputFailed "The command line is empty" for a template without words.
std::vector<std::string> ExpandCommand(const TExtAppItem& item, const std::string& target,
                                       const TCellValues& values);

// Asks for the prompt placeholders (Names, in order) in one box titled Title; fills Answers
// and returns true for OK. Replaceable for tests.
using TPromptFunction =
    std::function<bool(const std::string& title, const std::vector<std::string>& names,
                       std::vector<std::string>& answers)>;
extern TPromptFunction PromptValues;

// Starts Argv[0] found on PATH with Argv as its arguments, in a session of its own, and does
// not wait; ended children are reaped from the event loop. Throws EOSError "Cannot start
// <program>: <system text>".
void Launch(const std::vector<std::string>& argv);
// Children started and not yet reaped.
size_t RunningChildren();

} // namespace GUI::ExtApps
