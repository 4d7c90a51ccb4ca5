#pragma once
// The tree every form of the program uses: column widths follow the captions, header groups
// and the samples a form hands in. The first fit runs just before the form is first shown;
// later ones whenever a caption or a column's visibility changes.

#include "Arborix.Platform.Qt.h"

#include <cstdint>
#include <string>
#include <vector>

class TGlimraDrawingCanvas;

class TArborixFitTree : public TArborixQtTree {
public:
    explicit TArborixFitTree(QWidget* parent = nullptr);
    ~TArborixFitTree() override;

    // One sample text for Column; IconFlag adds the image width and 2 px, MaxWidth (96-dpi
    // pixels, 0 = none) caps the sample width. Refits unless the first fit is still pending.
    void SetFitSamples(int32_t Column, const std::string& Sample, bool IconFlag, int32_t MaxWidth);
    // A sample text and how many levels below the root rows its row sits (main column only).
    struct TFitText {
        std::string Text;
        int32_t Level = 0;
    };
    // Several sample texts for Column, the widest of which counts; as above otherwise.
    void SetFitSamples(int32_t Column, std::vector<TFitText> Samples, bool IconFlag,
                       int32_t MaxWidth);
    void AutoFitColumns();
    // Widens the form so that every column fits, inside the work area of its screen.
    void WidenFormToFit();

    // The window the first fit waits for (nullptr when the tree has none).
    QWidget* ParentForm() const { return m_form; }
    bool FitPending() const { return m_fitPending; }
    // The width that shows every column whole (0 before the first fit of a shown form).
    int32_t FitWidth() const { return m_fitWidth; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct TFitSample {
        std::vector<TFitText> Texts;
        bool Icon = false;
        int32_t MaxWidth = 0;
    };
    void attachForm();
    // The form's resolution changed: the base minimum width follows, then the columns refit.
    void resolutionChanged();
    void columnsUpdated();
    std::string columnSignature();
    int32_t sampleWidth(int32_t column);
    // The shared measuring facade with the tree's (or header's) font assigned.
    TGlimraDrawingCanvas& measuringFont(bool bold, bool headerFont);
    int32_t textWidth(const std::string& text, bool bold, bool headerFont);
    int32_t totalColumnWidth(int32_t autoSizeColumn);
    int32_t fitAutoSizeColumn();

    int32_t m_baseMinWidth = 0;
    int32_t m_formPpi = 0;
    int32_t m_fitWidth = 0; // the width the last fit asked for
    QWidget* m_form = nullptr;
    bool m_fitPending = false;
    std::string m_signature;
    std::vector<TFitSample> m_samples;
};
