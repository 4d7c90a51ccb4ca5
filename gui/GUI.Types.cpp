/*
 * Holds what forms and background work share: input errors, a thread class, a queue of distinct
 * addresses, colour helpers and calls into the GUI thread. A started thread runs Execute inside
 * threadMain, and finish then queues OnTerminate and the optional deletion to the application
 * object's thread. TCancellableThread puts Run inside Execute and shows its errors through
 * Synchronize, which blocks the worker until the GUI thread has run the call. QueueCall is the
 * counterpart that returns without waiting.
 */
#include "GUI.Types.h"

#include "Common.Lang.h"
#include "GUI.Common.Messages.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.Platform.Qt.h"
#include "Glimra.WebColor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QThread>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cxxabi.h>
#include <random>
#include <thread>
#include <typeinfo>

namespace {

std::string translate(const std::string& text) {
    return Common::Lang::Language().Translate(text);
}

// The demangled class name without its namespaces, as the class calls itself.
std::string className(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    // __cxa_demangle allocates the name with malloc, so it is freed here after the copy; on
    // failure the pointer is null, which free accepts.
    std::free(name);
    const size_t scope = result.rfind("::");
    // Template names stay whole, because the last "::" may sit inside an argument: "A<B::C>" would
    // be cut to "C>".
    if (scope != std::string::npos && result.find('<') == std::string::npos)
        result.erase(0, scope + 2);
    return result;
}

// The colour picker's list; values are the CSS colours of the names without spaces.
// clang-format off
const char* const kNamedColors[] = {
    "Indian red", "Light coral", "Salmon", "Dark salmon", "Light salmon", "Crimson", "Red",
    "Fire brick", "Dark red", "Pink", "Light pink", "Hot pink", "Deep pink", "Medium violet red",
    "Pale violet red", "Coral", "Tomato", "Orange red", "Dark orange", "Orange", "Gold", "Yellow",
    "Light yellow", "Lemon chiffon", "Light goldenrod yellow", "Papaya whip", "Moccasin",
    "Peach puff", "Pale goldenrod", "Khaki", "Dark khaki", "Lavender", "Thistle", "Plum", "Violet",
    "Orchid", "Fuchsia", "Magenta", "Medium orchid", "Medium purple", "Amethyst", "Blue violet",
    "Dark violet", "Dark orchid", "Dark magenta", "Purple", "Indigo", "Slate blue",
    "Dark slate blue", "Medium slate blue", "Green yellow", "Chartreuse", "Lawn green", "Lime",
    "Lime green", "Pale green", "Light green", "Medium spring green", "Spring green",
    "Medium sea green", "Sea green", "Forest green", "Green", "Dark green", "Yellow green",
    "Olive drab", "Olive", "Dark olive green", "Medium aquamarine", "Dark sea green",
    "Light sea green", "Dark cyan", "Teal", "Aqua", "Cyan", "Light cyan", "Pale turquoise",
    "Aquamarine", "Turquoise", "Medium turquoise", "Dark turquoise", "Cadet blue", "Steel blue",
    "Light steel blue", "Powder blue", "Light blue", "Sky blue", "Light sky blue", "Deep sky blue",
    "Dodger blue", "Cornflower blue", "Medium slate blue", "Royal blue", "Blue", "Medium blue",
    "Dark blue", "Navy", "Midnight blue", "Cornsilk", "Blanched almond", "Bisque", "Navajo white",
    "Wheat", "Burly wood", "Tan", "Rosy brown", "Sandy brown", "Goldenrod", "Dark goldenrod",
    "Peru", "Chocolate", "Saddle brown", "Sienna", "Brown", "Maroon", "White", "Snow", "Honeydew",
    "Mint cream", "Azure", "Alice blue", "Ghost white", "White smoke", "Seashell", "Beige",
    "Old lace", "Floral white", "Ivory", "Antique white", "Linen", "Lavender blush", "Misty rose",
    "Gainsboro", "Light grey", "Silver", "Dark gray", "Gray", "Dim gray", "Light slate gray",
    "Slate gray", "Dark slate gray"};
// clang-format on

} // namespace

// ---- Input exceptions ----

EInputFailed EInputFailed::CreateFmt(const std::string& format,
                                     const std::vector<TFormatArg>& args) {
    // The same format and arguments are rendered twice, as plain text for the exception message
    // and as HTML for HtmlText.
    EInputFailed error(General::Lang::Format(format, args));
    error.HtmlText = GUI::FormHtmlView::FormatHtml(format, args);
    return error;
}

EValueNeeded::EValueNeeded(const std::string& caption)
    : EInputFailed(CreateFmt(translate("%s is required"), {caption})) {}

// ---- Threads ----

TPlatformThread::TPlatformThread(size_t stackSize) : m_stackSize(stackSize) {}

TPlatformThread::~TPlatformThread() {
    WaitFor();
}

void TPlatformThread::Start() {
    // An object runs its thread once; further calls do nothing, even after the body has ended.
    if (m_started)
        return;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, m_stackSize);
    const int error = pthread_create(&m_thread, &attributes, &TPlatformThread::threadMain, this);
    pthread_attr_destroy(&attributes);
    // pthread_create returns its error code instead of setting errno. After a failure m_started
    // stays false, so WaitFor and the destructor have nothing to join.
    if (error != 0)
        throw Exception("Cannot start a thread: " + std::string(std::strerror(error)));
    m_started = true;
}

void TPlatformThread::WaitFor() {
    // A thread may be joined only once, and the destructor calls this again after an explicit
    // WaitFor.
    if (!m_started || m_joined)
        return;
    pthread_join(m_thread, nullptr);
    m_joined = true;
}

void* TPlatformThread::threadMain(void* self) {
    auto* thread = static_cast<TPlatformThread*>(self);
    // An exception leaving the thread function would end the program, so it is kept in
    // FatalException and finish still runs.
    try {
        thread->Execute();
    } catch (...) {
        thread->FatalException = std::current_exception();
    }
    thread->finish();
    return nullptr;
}

void TPlatformThread::finish() {
    // Read before m_finished: once it is set the creator may free the object.
    const bool queueEnd = FreeOnTerminate || OnTerminate;
    // Lets the queued call find out whether the object was destroyed in the meantime; a bare this
    // could not tell.
    std::weak_ptr<char> alive = m_alive;
    m_finished.store(true);
    // Without an application object there is no event loop to queue to, so neither OnTerminate nor
    // the deletion takes place.
    if (!queueEnd || !QCoreApplication::instance())
        return;
    // Queued behind everything the body posted, so handlers see its last step first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive] {
            if (alive.expired())
                return;
            try {
                if (OnTerminate)
                    OnTerminate(*this);
            } catch (const std::exception& error) {
                GUI::Platform::Qt::ReportException(error);
            }
            // Has to be the last step, since this is gone afterwards. The flag is read again,
            // after the handler ran, and the destructor joins the thread before the memory is
            // released.
            if (FreeOnTerminate)
                std::unique_ptr<TPlatformThread> owned(this);
        },
        Qt::QueuedConnection);
}

TCancellableThread::TCancellableThread() : TPlatformThread(kStackSize) {}

void TCancellableThread::Cancel() {
    Terminate();
    Cancelled.store(Terminated());
}

void TCancellableThread::Execute() {
    if (Jitter) {
        // Slept in slices so that a stop during the delay does not wait for it.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(GUI::Types::JitterDelayMs());
        while (!Terminated() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A stop before the start or during the delay skips Run altogether.
    if (Terminated())
        return;
    // EAssertionFailed ends the body silently, without HandleException. Anything that is not a
    // std::exception is wrapped, so that it is reported too.
    try {
        Run();
    } catch (const EAssertionFailed&) {
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleException(Exception("Unknown exception"));
    }
}

void TCancellableThread::HandleException(const std::exception& error) {
    ErrorMessage = error.what();
    // typeid on the object gives the most derived class, so the message names the actual thread
    // class.
    const std::string name = className(typeid(*this));
    const std::string message = ErrorMessage;
    // Capturing by reference works because Synchronize returns only after the message call has
    // ended.
    GUI::Types::Synchronize([&] {
        GUI::Common::ShowErrorFmt(translate("Unhandled exception in class %s: %s"),
                                  {name, message});
    });
}

// ---- Unique address queue ----

void TIPAddrUniqueQueue::Enqueue(const TIPAddr& address) {
    // The insertion doubles as the duplicate test. Enqueuing A, B, A leaves A, B: an address
    // already waiting keeps its place.
    if (NetUtil::IsEmptyAddr(address) || !Queued.insert(address).second)
        return;
    m_queue.push_back(address);
}

bool TIPAddrUniqueQueue::Dequeue(TIPAddr& address) {
    if (m_queue.empty())
        return false;
    address = m_queue.front();
    m_queue.pop_front();
    // Set and queue must hold the same addresses. Once taken out, an address can be queued again.
    Queued.erase(address);
    return true;
}

void TIPAddrUniqueQueue::Clear() {
    Queued.clear();
    m_queue.clear();
}

// ---- Helpers ----

namespace GUI::Types {

void RequireValue(QWidget* control, const std::string& caption) {
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        text = edit->text();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        text = combo->currentText();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        text = memo->toPlainText();
    else if (control)
        text = control->property("text").toString();
    // Spaces count as a value. A null control, or one without a text property, leaves the text
    // empty and ends in the exception.
    if (!text.isEmpty())
        return;
    // Focus moves only to a control that can take it; the exception is thrown either way.
    if (control && control->isEnabled() && control->isVisible() &&
        control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
    throw EValueNeeded(caption);
}

std::string FileFilter(int32_t index) {
    static const struct {
        const char* name;
        const char* extension;
    } kinds[] = {{"XML", ".xml"},   {"TXT", ".txt"},  {"CSV", ".csv"},
                 {"JSON", ".json"}, {"HTML", ".htm"}, {"SVG", ".svg"}};
    if (index < 0 || index >= int32_t(std::size(kinds)))
        throw ERangeError(General::Lang::Format("File filter index out of range: %d", {index}));
    // The whole pattern is translated, so a language can place the name elsewhere. Untranslated,
    // index 0 gives "XML files|*.xml".
    const std::string name =
        General::Lang::Format(translate("%s files"), {std::string(kinds[index].name)});
    return General::Lang::Format("%s|*%s", {name, std::string(kinds[index].extension)});
}

void AddNamedColors(std::vector<TNamedColor>& items) {
    items.clear();
    for (const char* name : kNamedColors) {
        std::string keyword;
        for (const char* c = name; *c; ++c) {
            if (*c != ' ')
                keyword += *c;
        }
        TGlimraWebColor value;
        // Amethyst is not a CSS colour name, so its value is given here. Any other name that does
        // not parse throws.
        if (keyword == "Amethyst")
            value = TGlimraWebColor::Create(0x99, 0x66, 0xCC);
        else if (!TGlimraWebColor::TryParseName(keyword, value))
            throw EAssertionFailed("Not a CSS colour name: " + keyword);
        // Red goes into the lowest byte: 99, 66, CC becomes 0xCC6699. The listed name keeps its
        // spaces.
        items.push_back({name, TColor(value.R | value.G << 8 | value.B << 16)});
    }
}

TColor LightenColor(TColor color, int32_t percent) {
    TColor result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t c = (color >> shift) & 0xFF;
        // Moves the channel by a share of its distance to 255: 100 at 50 percent gains 77.5,
        // rounded to 78, and becomes 178. The clamp below covers percentages outside 0 to 100.
        const int32_t channel = c + int32_t(std::lround((255 - c) * percent / 100.0));
        result |= std::clamp(channel, 0, 255) << shift;
    }
    return result;
}

TColor DarkenColor(TColor color, int32_t percent) {
    TColor result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t c = (color >> shift) & 0xFF;
        // Takes off a share of the channel itself: 100 at 25 percent becomes 75, and 100 percent
        // gives black.
        const int32_t channel = c - int32_t(std::lround(c * percent / 100.0));
        result |= std::clamp(channel, 0, 255) << shift;
    }
    return result;
}

int32_t JitterDelayMs() {
    // One generator per thread needs no lock. Both bounds, 0 and 999, can occur.
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int32_t>(0, 999)(generator);
}

bool IsGuiThread() {
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application each thread counts as the GUI thread, so Synchronize runs the call
    // directly and does not reach for a null instance.
    return !application || QThread::currentThread() == application->thread();
}

void Synchronize(const std::function<void()>& call) {
    // A blocking queued call to the own thread would wait for itself forever, hence the direct
    // call.
    if (IsGuiThread()) {
        call();
        return;
    }
    // Carries an exception from the GUI thread back to the caller, so it does not pass through
    // Qt's event loop. The GUI thread must be processing events, or the caller keeps waiting.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void QueueCall(QObject* context, std::function<void()> call) {
    // The call is moved into the lambda because it runs after this function has returned. It runs
    // in the thread of context, and Qt drops it if context is destroyed first.
    QMetaObject::invokeMethod(
        context,
        [call = std::move(call)] {
            try {
                call();
            } catch (const std::exception& error) {
                GUI::Platform::Qt::ReportException(error);
            }
        },
        Qt::QueuedConnection);
}

} // namespace GUI::Types
