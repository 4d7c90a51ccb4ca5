#pragma once
// The fake container with pictures: "size:WxH" stands for a picture of W x H px, and a data:
// PNG reports the size written in its header, as a real container would after decoding.

#include "Glimra.DataUri.h"
#include "GlimraFakeContainer.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

template <class TBase = TGlimraFakeContainer>
class TPictureContainerOf : public TBase {
public:
    void GetImageSize(const std::string& url, const std::string&, TGlimraSize& size) override {
        size = {};
        int width = 0, height = 0;
        if (std::sscanf(url.c_str(), "size:%dx%d", &width, &height) == 2) {
            size = {float(width), float(height)};
            return;
        }
        std::unique_ptr<TMemoryStream> stream;
        if (url.rfind("data:", 0) != 0 || !Glimra::DataUri::DataUriToStream(url, stream))
            return;
        uint8_t header[24] = {};
        if (stream->Read(header, sizeof header) != sizeof header || header[1] != 'P' ||
            header[12] != 'I' || header[13] != 'H')
            return;
        auto be32 = [&](int at) {
            return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 |
                   uint32_t(header[at + 2]) << 8 | header[at + 3];
        };
        size = {float(be32(16)), float(be32(20))};
    }
};

using TPictureContainer = TPictureContainerOf<>;
