#pragma once
// The GUI's worker-thread base, the unique address queue, the input exceptions that keep a
// dialog open, and small helpers: required fields, file filters, named colours, shading.

#include "Exception.h"
#include "General.Lang.h"
#include "NetUtil.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <pthread.h>

class QObject;
class QWidget;

using TColor = int32_t; // 0x00BBGGRR

// The silent abort: the application's exception hook shows nothing for it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

// A broken internal assumption of the engine; workers drop it without a box.
class EAssertionFailed : public Exception {
public:
    using Exception::Exception;
};

// Raised by a dialog's OK check: the dialog shows the message and stays open.
class EInputFailed : public EAbort {
public:
    // A plain message; HtmlText stays empty.
    explicit EInputFailed(std::string text) : EAbort(std::move(text)) {}
    // The message is the filled format; HtmlText is the same with every argument escaped and
    // bold. Throws EFormatError when the format does not fit the arguments.
    static EInputFailed CreateFmt(const std::string& format, const std::vector<TFormatArg>& args);

    std::string HtmlText;
};

// A required field is empty: "<caption> is required", the caption bold in HtmlText.
class EValueNeeded : public EInputFailed {
public:
    explicit EValueNeeded(const std::string& caption);
};

// The platform thread: a pthread with a chosen stack size, created suspended. Execute runs
// on the thread; OnTerminate runs on the GUI thread after everything Execute queued there,
// and with FreeOnTerminate the object is freed on the GUI thread right after it. Start, the
// destructor and WaitFor belong to the creating (GUI) thread.
class TPlatformThread {
public:
    explicit TPlatformThread(size_t stackSize);
    // Waits for the thread to end when it was started.
    virtual ~TPlatformThread();
    TPlatformThread(const TPlatformThread&) = delete;
    TPlatformThread& operator=(const TPlatformThread&) = delete;

    // Throws Exception with the system's text when the thread cannot be created.
    void Start();
    // Sets the terminated flag; the work decides when to look at it.
    void Terminate() { m_terminated.store(true); }
    bool Terminated() const { return m_terminated.load(); }
    // Blocks until Execute has returned (at once when never started).
    void WaitFor();
    bool Started() const { return m_started; }
    bool Finished() const { return m_finished.load(); }

    // Given the thread object; the handler may not free it (use FreeOnTerminate).
    std::function<void(TPlatformThread&)> OnTerminate;
    bool FreeOnTerminate = false;
    // The exception that escaped Execute, for the creator to look at after the end.
    std::exception_ptr FatalException;

protected:
    virtual void Execute() = 0;

private:
    static void* threadMain(void* self);
    void finish();

    size_t m_stackSize;
    pthread_t m_thread{};
    bool m_started = false;
    bool m_joined = false;
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_finished{false};
    std::shared_ptr<char> m_alive = std::make_shared<char>(0); // guards the queued end call
};

// The worker-thread base of the GUI: a 4 MiB stack, an optional random start delay and a
// cancel flag that the engine polls.
class TCancellableThread : public TPlatformThread {
public:
    static constexpr size_t kStackSize = 4 * 1024 * 1024;

    TCancellableThread();

    // Terminates the thread and copies the terminated flag into Cancelled. GUI thread.
    void Cancel();

    std::string ErrorMessage;
    std::atomic<bool> Cancelled{false}; // its address goes to the engine
    bool Jitter = true;

protected:
    // Sleeps 0..999 ms when Jitter is set, then runs Run unless terminated meanwhile. An
    // EAssertionFailed from Run is dropped; any other exception goes to HandleException.
    void Execute() override;
    virtual void Run() = 0;
    // Keeps the message in ErrorMessage and shows "Unhandled exception in class %s: %s" in
    // an error box on the GUI thread, waiting until it is closed.
    virtual void HandleException(const std::exception& error);
};

// A first-in first-out queue of addresses in which an address is at most once and the empty
// address never. GUI thread only.
class TIPAddrUniqueQueue {
public:
    void Enqueue(const TIPAddr& address);
    // The oldest address; false when the queue is empty. It may be queued again afterwards.
    bool Dequeue(TIPAddr& address);
    void Clear();
    size_t Count() const { return m_queue.size(); }

    std::unordered_set<TIPAddr> Queued;

private:
    std::deque<TIPAddr> m_queue;
};

struct TNamedColor {
    std::string Name;
    TColor Color;
};

namespace GUI::Types {

// Focuses the control when it can take the focus and throws EValueNeeded(caption) when its
// text is empty (a line edit's text, an editable combo's text, else the "text" property).
void RequireValue(QWidget* control, const std::string& caption);

// "XML files|*.xml" and the like for the indexes 0 (XML) to 5 (SVG); throws ERangeError
// "File filter index out of range: %d" for any other.
std::string FileFilter(int32_t index);

// The colour picker's names and values in display order (no black; one name twice).
void AddNamedColors(std::vector<TNamedColor>& items);

// Each channel moved Percent of the way to white (Lighten) or to black (Darken), halves
// rounded away from zero.
TColor LightenColor(TColor color, int32_t percent);
TColor DarkenColor(TColor color, int32_t percent);

// The start delay of a worker, 0 to 999 ms.
int32_t JitterDelayMs();

// True on the thread that created the QApplication (or when there is none yet).
bool IsGuiThread();

// Runs Call on the GUI thread and waits for it (directly when already there). An exception of
// Call is raised again on the calling thread, never inside Qt.
void Synchronize(const std::function<void()>& call);

// Queues Call for the GUI thread's event loop. Dropped when Context is destroyed first; an
// exception of Call goes to the application's exception hook.
void QueueCall(QObject* context, std::function<void()> call);

} // namespace GUI::Types
