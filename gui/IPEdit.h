#pragma once
// A single-line edit for one dotted IPv4 address: keystrokes are filtered so that only a
// well-formed address can be typed, "." moves between octets, copy drops filler spaces and
// paste takes the trimmed clipboard text.

#include "Exception.h"
#include "NetUtil.h"

#include <QLineEdit>

#include <string>

class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;

// The edit's validation failure: "The current text does not match the specified mask."
class EMaskValidationError : public Exception {
public:
    using Exception::Exception;
};

class TIPEdit : public QLineEdit {
public:
    explicit TIPEdit(QWidget* owner = nullptr);

    // The text without any space goes to the clipboard.
    void CopyToClipboard();
    // The text becomes the clipboard text without leading and trailing characters below 33.
    void PasteFromClipboard();
    // What every paste and drop does with its text: trimmed as above, it becomes the text when
    // AcceptsText allows it; otherwise the edit stays as it is. False then.
    bool PasteText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The middle button pastes the X11 selection through PasteText.
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The edit's own key filter; the clipboard keys never reach it.
    virtual void KeyPress(QKeyEvent* event);
    // Whether a pasted or dropped (trimmed) text may become the text; any here.
    virtual bool AcceptsText(const QString& /*text*/) const { return true; }
};

class TIPv4Edit : public TIPEdit {
public:
    explicit TIPv4Edit(QWidget* owner = nullptr);

    // Throws EMaskValidationError unless the text is a dotted IPv4 address.
    void ValidateEdit() const;
    // The text as an IPv4 address; 0.0.0.0 for text that is not one.
    TIPAddr GetIPAddr() const;
    void SetIPAddr(const TIPAddr& address);
    // True for blank text, text that is not an address, and 0.0.0.0.
    bool IsEmpty() const;

protected:
    void KeyPress(QKeyEvent* event) override;
    // Only a dotted IPv4 address.
    bool AcceptsText(const QString& text) const override;

private:
    void selectNextOctet();
};
