/*
 * Runs a piece of work on its own thread while a small modal window stays up. The dialog's Execute
 * starts the thread and enters the window's modal loop. The work changes the text through a call
 * that blocks until the GUI thread has done it. The thread's end is reported on the GUI thread,
 * where Done is set and the loop is ended; until then a close event is ignored. An exception kept
 * by the thread is shown only after the window has gone.
 */
#include "GUI.WaitDialog.h"

#include "GUI.Common.Messages.h"
#include "GUI.DataMod.h"
#include "GUI.DialogButtons.h"
#include "GUI.FormHtmlView.h"
#include "GUI.Platform.Qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
const int kHourglassSize = 32;
} // namespace

// ---- Window ----

TfmWait::TfmWait(QWidget* owner) : TDialogBase(owner) {
    setObjectName("fmWait");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    AutoSize = true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the window to the layout's size hint, so it follows a longer text and the Cancel row
    // when that is shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(12);

    pnTop = new QWidget(this);
    auto* top = new QHBoxLayout(pnTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(8);
    pbHourglass = new QLabel(pnTop);
    pbHourglass->setPixmap(
        TdmDefault::ilCommon().Image(4).pixmap(QSize(kHourglassSize, kHourglassSize), 1.0));
    pbHourglass->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbInfo = new GUI::FormHtmlView::TGlimraHtmlView(pnTop);
    lbInfo->setObjectName("lbInfo");
    lbInfo->SetAlignment(taCenter);
    lbInfo->setMinimumWidth(GUI::DialogBase::Scale(248, this));
    lbInfo->SetAutoSize(true);
    auto* info = new QVBoxLayout;
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(0);
    // Starts with no height; AdjustLayout gives it the space that centres a short text.
    m_infoTop = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    info->addItem(m_infoTop);
    info->addWidget(lbInfo);
    info->addStretch(1);
    top->addWidget(pbHourglass, 0, Qt::AlignTop);
    top->addLayout(info, 1);
    layout->addWidget(pnTop);

    pnCancel = new QWidget(this);
    auto* bottom = new QHBoxLayout(pnCancel);
    bottom->setContentsMargins(0, 0, 0, 0);
    btCancel = new TDialogButton("Cancel", pnCancel);
    btCancel->setMinimumWidth(GUI::DialogBase::Scale(88, this));
    bottom->addStretch();
    bottom->addWidget(btCancel);
    bottom->addStretch();
    layout->addWidget(pnCancel);
    pnCancel->hide();
}

void TfmWait::SetInfo(const std::string& html) {
    m_info = html;
    lbInfo->SetPage("<p>" + html + "</p>", "body{margin:0;padding:0}p{margin:0;text-align:center}");
    AdjustLayout();
}

void TfmWait::AdjustLayout() {
    // Only the smaller of the two is moved down: a text 20 high gives 12 and a spacer of 6, a text
    // 50 high gives -18 and lowers the hourglass by 9.
    const int difference = kHourglassSize - lbInfo->sizeHint().height();
    const int hourglassTop = std::max(-difference, 0) / 2;
    pbHourglass->setContentsMargins(0, hourglassTop, 0, 0);
    pbHourglass->setFixedSize(kHourglassSize, kHourglassSize + hourglassTop);
    m_infoTop->changeSize(0, std::max(difference, 0) / 2, QSizePolicy::Minimum,
                          QSizePolicy::Fixed);
    // A spacer resized after it was added takes effect only once its layout is invalidated.
    pnTop->layout()->invalidate();
}

void TfmWait::closeEvent(QCloseEvent* event) {
    if (OnCloseQuery && !OnCloseQuery())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// ---- Thread ----

TWaitThread::TWaitThread(TWaitDialog& dialog, TWaitWork work)
    : TPlatformThread(TCancellableThread::kStackSize), Dialog(dialog), Work(std::move(work)) {}

void TWaitThread::Execute() {
    const auto started = std::chrono::steady_clock::now();
    // An exception from the work leaves here at once, so the minimum time below is then not waited
    // for.
    Work(*this);
    const auto shown = std::chrono::steady_clock::now() - started;
    const auto minimum = std::chrono::milliseconds(GUI::WaitDialog::kMinimumShowMs);
    // Work that took 120 ms sleeps another 380, so the window does not just flash up.
    if (shown < minimum)
        std::this_thread::sleep_for(minimum - shown);
}

void TWaitThread::SetInfo(const std::string& text) {
    InfoText = text;
    // InfoText needs no lock: this thread waits while the GUI thread reads it.
    GUI::Types::Synchronize([this] { Dialog.Form->SetInfo(InfoText); });
}

// ---- Dialog ----

TWaitDialog::TWaitDialog(TWaitWork work, const std::string& infoText) {
    Form = std::make_unique<TfmWait>(QApplication::activeWindow());
    // Done is read and written on the GUI thread only, so a plain bool is enough.
    Form->OnCloseQuery = [this] { return Done; };
    QObject::connect(Form->btCancel, &QPushButton::clicked, Form.get(), [this] {
        // An exception must not travel through Qt's signal delivery.
        try {
            cancelClick();
        } catch (const std::exception& error) {
            GUI::Platform::Qt::ReportException(error);
        }
    });
    Form->setWindowTitle("Velmora");
    Form->SetInfo(infoText);
    Thread = std::make_unique<TWaitThread>(*this, std::move(work));
    // Set before Start, so even work that ends immediately finds its handler.
    Thread->OnTerminate = [this](TPlatformThread&) { threadTerminated(); };
}

TWaitDialog::~TWaitDialog() {
    // The thread goes first, because its work reaches the window through Dialog.Form.
    Thread.reset();
    Form.reset();
}

void TWaitDialog::ShowCancel() {
    Form->pnCancel->show();
    Form->btCancel->Cancel = true;
}

void TWaitDialog::Execute() {
    Thread->Start();
    Form->exec(); // closed by threadTerminated, queued behind the work's last call
    Thread->WaitFor();
    if (Thread->FatalException) {
        try {
            std::rethrow_exception(Thread->FatalException);
        } catch (const std::exception& error) {
            GUI::Common::ShowException(error);
        } catch (...) {
            GUI::Common::ShowError("Unknown exception");
        }
    }
}

void TWaitDialog::cancelClick() {
    // Only sets a flag; the window stays until the work has looked at it and returned.
    Thread->Terminate();
    Form->btCancel->setEnabled(false);
}

void TWaitDialog::threadTerminated() {
    // Set before done, so a close query asked from here on is answered with yes.
    Done = true;
    Form->done(QDialog::Accepted);
}
