#pragma once
// The text editors' clipboard on the Qt application's clipboard.

#include "Glimra.ElTextInput.Editing.h"

#include <string>

class TGlimraQtClipboard : public TGlimraClipboard {
public:
    // Without a running application nothing is read or written. GUI thread only.
    std::string GetText() override;
    void SetText(const std::string& text) override;
};

namespace Glimra::Engine {
// Makes the application's clipboard the one the text editors copy to and paste from. GUI
// thread; calling it again changes nothing.
void InstallQtClipboard();
} // namespace Glimra::Engine
