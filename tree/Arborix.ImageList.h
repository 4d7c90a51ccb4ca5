#pragma once
// A list of same-sized images for node and header pictures: premultiplied BGRA, rows top-down,
// with listeners told of every change and of the list going away.

#include "Exception.h"

#include <cstdint>
#include <vector>

class TArborixImageList;

class EArborixImageListError : public Exception {
public:
    using Exception::Exception;
};

class TArborixImageListListener {
public:
    virtual ~TArborixImageListListener() = default;
    virtual void ImageListChanged(TArborixImageList& list) = 0;
    // The list is being destroyed; it forgets the listener afterwards.
    virtual void ImageListFreed(TArborixImageList& list) = 0;
};

// Image effects as drawing asks for them.
enum TArborixImageEffect : uint8_t { ieNormal = 0, ieDisabled = 1, ieBlended = 3 };

class TArborixImageList {
public:
    // Throws EArborixImageListError unless both sizes lie in 1..1024.
    TArborixImageList(int32_t width, int32_t height);
    ~TArborixImageList();
    TArborixImageList(const TArborixImageList&) = delete;
    TArborixImageList& operator=(const TArborixImageList&) = delete;

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t Count() const { return int32_t(m_images.size()); }

    // Pixels are Width x Height x 4 bytes; anything else throws EArborixImageListError and
    // leaves the list as it was. Add returns the new index.
    int32_t Add(const std::vector<uint8_t>& pixels);
    void Replace(int32_t index, const std::vector<uint8_t>& pixels);
    void Delete(int32_t index);
    void Clear();

    // The stored bytes; nullptr for an index out of range.
    const std::vector<uint8_t>* RawImage(int32_t index) const;
    // For editing an image in place: no change is reported.
    std::vector<uint8_t>* RawImageForEdit(int32_t index);
    // A copy with the effect applied: disabled turns grey at half opacity, blended keeps the
    // colours at half opacity. Empty for an index out of range.
    std::vector<uint8_t> ImageWithEffect(int32_t index, TArborixImageEffect effect) const;

    void AddListener(TArborixImageListListener* listener);
    void RemoveListener(TArborixImageListListener* listener);

private:
    void checkSize(const std::vector<uint8_t>& pixels) const;
    void changed();

    int32_t m_width;
    int32_t m_height;
    std::vector<std::vector<uint8_t>> m_images;
    std::vector<TArborixImageListListener*> m_listeners;
};
