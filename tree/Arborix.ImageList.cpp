/*
 * Keeps equally sized pixel buffers in index order and hands out raw pointers or effect copies.
 * Changing calls check their arguments first, then alter the list, then tell the listeners, so a
 * rejected call changes nothing and reports nothing. Listeners are plain pointers that the list
 * never deletes.
 */
#include "Arborix.ImageList.h"

#include <algorithm>
#include <string>

TArborixImageList::TArborixImageList(int32_t width, int32_t height)
    : m_width(width), m_height(height) {
    if (width < 1 || width > 1024 || height < 1 || height > 1024)
        throw EArborixImageListError("Image list size " + std::to_string(width) + " x " +
                                     std::to_string(height) + " is outside 1..1024");
}

TArborixImageList::~TArborixImageList() {
    // A listener may remove itself while it is told.
    const std::vector<TArborixImageListListener*> listeners = m_listeners;
    // The images are still there during this call, because the members are destroyed only after
    // the destructor's body.
    for (TArborixImageListListener* listener : listeners)
        listener->ImageListFreed(*this);
}

void TArborixImageList::checkSize(const std::vector<uint8_t>& pixels) const {
    // Widened to size_t before multiplying; a 16 x 16 list expects 1024 bytes.
    const size_t expected = size_t(m_width) * size_t(m_height) * 4;
    if (pixels.size() != expected)
        throw EArborixImageListError("Image of " + std::to_string(pixels.size()) +
                                     " bytes does not fit a list of " + std::to_string(m_width) +
                                     " x " + std::to_string(m_height));
}

void TArborixImageList::changed() {
    // Iterates over a copy, so a listener may add or remove itself while being told.
    const std::vector<TArborixImageListListener*> listeners = m_listeners;
    for (TArborixImageListListener* listener : listeners)
        listener->ImageListChanged(*this);
}

int32_t TArborixImageList::Add(const std::vector<uint8_t>& pixels) {
    checkSize(pixels);
    m_images.push_back(pixels);
    changed();
    return Count() - 1;
}

void TArborixImageList::Replace(int32_t index, const std::vector<uint8_t>& pixels) {
    checkSize(pixels);
    if (index < 0 || index >= Count())
        throw EArborixImageListError("Image index " + std::to_string(index) + " out of range");
    m_images[size_t(index)] = pixels;
    changed();
}

void TArborixImageList::Delete(int32_t index) {
    if (index < 0 || index >= Count())
        throw EArborixImageListError("Image index " + std::to_string(index) + " out of range");
    // Later images move down by one: after deleting index 1, the old index 2 is found at 1.
    m_images.erase(m_images.begin() + index);
    changed();
}

void TArborixImageList::Clear() {
    m_images.clear();
    changed();
}

const std::vector<uint8_t>* TArborixImageList::RawImage(int32_t index) const {
    return index >= 0 && index < Count() ? &m_images[size_t(index)] : nullptr;
}

std::vector<uint8_t>* TArborixImageList::RawImageForEdit(int32_t index) {
    return index >= 0 && index < Count() ? &m_images[size_t(index)] : nullptr;
}

std::vector<uint8_t> TArborixImageList::ImageWithEffect(int32_t index,
                                                        TArborixImageEffect effect) const {
    const std::vector<uint8_t>* source = RawImage(index);
    if (!source)
        return {};
    std::vector<uint8_t> out = *source;
    if (effect == ieNormal)
        return out;
    // Halving all four channels keeps the pixels premultiplied.
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
        if (effect == ieDisabled) {
            // The weights for blue, green and red sum to 256, so the shift by 8 divides them out
            // and 128 rounds. Pure blue 255 gives 29. The cap at alpha keeps the pixel
            // premultiplied.
            const uint32_t grey = (uint32_t(out[i]) * 29 + uint32_t(out[i + 1]) * 150 +
                                   uint32_t(out[i + 2]) * 77 + 128) >>
                                  8;
            out[i] = out[i + 1] = out[i + 2] = uint8_t(std::min<uint32_t>(grey, out[i + 3]));
        }
        // Rounds up, so 255 becomes 128 and 1 stays 1. Any effect other than ieNormal reaches this
        // step.
        for (size_t c = 0; c < 4; ++c)
            out[i + c] = uint8_t((out[i + c] + 1) / 2);
    }
    return out;
}

// Null and duplicates are ignored, so each listener is told once per change.
void TArborixImageList::AddListener(TArborixImageListListener* listener) {
    if (listener &&
        std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

// Removing an unknown listener does nothing.
void TArborixImageList::RemoveListener(TArborixImageListListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}
