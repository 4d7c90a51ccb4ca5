#include "Nodique.Core.h"

#include "General.Protobuf.h"
#include "Guid.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

TBytes TGenericBuilder::StreamToBytes(const TMemoryStream& stream) {
    return TBytes(stream.Data.begin(), stream.Data.end());
}

void TDevicesBuilder::AddDevice(const THWAddr& mac, const TIPAddr& ip, const std::string& name) {
    TMemoryStream hardware;
    TProtoWriter(&hardware).WriteBytesField(1, NetUtil::MACToBytes(mac));

    TMemoryStream address;
    TProtoWriter addressWriter(&address);
    addressWriter.WriteBytesField(1, NetUtil::IPAddrToBytes(ip));
    addressWriter.WriteVarintField(2, uint64_t(ip.AddrType) + 1);

    TMemoryStream device;
    TProtoWriter deviceWriter(&device);
    deviceWriter.WriteBytesField(1, StreamToBytes(hardware));
    deviceWriter.WriteBytesField(2, StreamToBytes(address));
    std::string shortName = Nodique::Core::ShortHostName(name);
    if (!shortName.empty())
        deviceWriter.WriteBytesField(4, TBytes(shortName.begin(), shortName.end()));

    TProtoWriter(&m_devices).WriteBytesField(1, StreamToBytes(device));
}

void TDevicesBuilder::Build(TBytes& bytes) {
    TMemoryStream payload;
    TProtoWriter(&payload).WriteVarint(uint64_t(m_devices.GetSize()));
    payload.Data += m_devices.Data;
    bytes = StreamToBytes(payload);
}

static std::string lowerHex(const TGUID& guid) {
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid.D1,
                  guid.D2, guid.D3, guid.D4[0], guid.D4[1], guid.D4[2], guid.D4[3], guid.D4[4],
                  guid.D4[5], guid.D4[6], guid.D4[7]);
    return text;
}

TMultipartBuilder::TMultipartBuilder() {
    Boundary = lowerHex(Guid::NewGuid());
    std::string instance = lowerHex(Guid::NewGuid());
    // First group, second group, first four digits of the last group.
    ClientInstance = "MA-" + instance.substr(0, 8) + instance.substr(9, 4) + instance.substr(24, 4);
}

void TMultipartBuilder::AddDevice(const THWAddr& mac, const TIPAddr& ip, const std::string& name) {
    m_devices.AddDevice(mac, ip, name);
}

void TMultipartBuilder::Build(TBytes& bytes) {
    static const char kDisposition[] = "Content-Disposition: form-data; name=\"";
    std::string body;
    body += "--" + Boundary + "\r\n";
    body += kDisposition + std::string("ci\"\r\n\r\n");
    body += ClientInstance + "\r\n";
    body += "--" + Boundary + "\r\n";
    body += kDisposition + std::string("request\"; filename=\"request\"\r\n");
    body += "Content-Type: application/octet-stream\r\n\r\n";
    TBytes payload;
    m_devices.Build(payload);
    body.append(payload.begin(), payload.end());
    body += "\r\n--" + Boundary + "--\r\n";
    bytes.assign(body.begin(), body.end());
}

namespace {

// A field handler gets the reader after a key and returns whether it read the value.
using FieldHandler = bool (*)(TProtoReader& reader, uint32_t field, uint32_t wireType,
                              void* context);

struct NodeInfo {
    THWAddr MAC;
    TDeviceId DeviceId;
};

struct HeaderInfo {
    uint64_t status = 0;
    bool errorMarker = false;
};

void skipValue(TProtoReader& reader, uint32_t wireType) {
    TBytes ignored;
    switch (wireType) {
    case 0:
        reader.ReadVarint();
        break;
    case 1:
        reader.ReadFixed64();
        break;
    case 2:
        reader.ReadBytes(ignored);
        break;
    case 5:
        reader.ReadFixed32();
        break;
    default:
        break;
    }
}

void walk(const TBytes& message, FieldHandler handler, void* context) {
    TMemoryStream stream(std::string(message.begin(), message.end()));
    TProtoReader reader(&stream);
    uint32_t field = 0;
    uint32_t wireType = 0;
    while (reader.ReadTag(field, wireType))
        if (!handler(reader, field, wireType, context))
            skipValue(reader, wireType);
}

bool readStatusField(TProtoReader& reader, uint32_t field, uint32_t wireType, void* context) {
    auto& header = *static_cast<HeaderInfo*>(context);
    if (field == 1 && wireType == 0) {
        header.status = uint32_t(reader.ReadVarint());
        return true;
    }
    if (field == 3)
        header.errorMarker = true;
    return false;
}

bool readMacField(TProtoReader& reader, uint32_t field, uint32_t wireType, void* context) {
    if (field != 1 || wireType != 2)
        return false;
    TBytes bytes;
    reader.ReadBytes(bytes);
    *static_cast<THWAddr*>(context) = NetUtil::BytesToMAC(bytes);
    return true;
}

std::string readText(TProtoReader& reader) {
    TBytes bytes;
    reader.ReadBytes(bytes);
    return std::string(bytes.begin(), bytes.end());
}

bool readDeviceField(TProtoReader& reader, uint32_t field, uint32_t wireType, void* context) {
    if (wireType != 2)
        return false;
    auto& id = *static_cast<TDeviceId*>(context);
    switch (field) {
    case 10:
        id.TypeKey = readText(reader);
        return true;
    case 11:
        id.Brand = readText(reader);
        return true;
    case 12:
        id.Model = readText(reader);
        return true;
    case 13:
        id.TypeName = readText(reader);
        return true;
    case 14:
        id.OSName = readText(reader);
        return true;
    default:
        return false;
    }
}

bool readNodeInfoField(TProtoReader& reader, uint32_t field, uint32_t wireType, void* context) {
    if (wireType != 2 || (field != 1 && field != 42))
        return false;
    auto& node = *static_cast<NodeInfo*>(context);
    TBytes bytes;
    reader.ReadBytes(bytes);
    if (field == 1)
        walk(bytes, readMacField, &node.MAC);
    else
        walk(bytes, readDeviceField, &node.DeviceId);
    return true;
}

// The items by MAC, so that a reply for thousands of devices is matched in one pass.
using ItemsByMac = std::unordered_map<THWAddr, std::vector<TBatchItem*>>;

bool readNodeField(TProtoReader& reader, uint32_t field, uint32_t wireType, void* context) {
    if (field != 1 || wireType != 2)
        return false;
    auto& items = *static_cast<ItemsByMac*>(context);
    TBytes bytes;
    reader.ReadBytes(bytes);
    NodeInfo node;
    walk(bytes, readNodeInfoField, &node);
    if (NetUtil::MACToInt64(node.MAC) == 0)
        return true;
    node.DeviceId.Source = 1;
    if (auto found = items.find(node.MAC); found != items.end())
        for (TBatchItem* item : found->second)
            item->Result = node.DeviceId;
    return true;
}

} // namespace

bool TProtobufParser::Parse(TBatchList& items) {
    TMemoryStream stream(std::string(m_reply.begin(), m_reply.end()));
    TProtoReader reader(&stream);
    TBytes header;
    reader.ReadBytes(header);
    HeaderInfo info;
    walk(header, readStatusField, &info);
    if (info.status != 200 || info.errorMarker)
        return false;
    // A damaged body only ends the reading: the answers given so far stand.
    try {
        ItemsByMac byMac;
        for (int32_t i = 0; i < items.Count(); ++i)
            byMac[items[i]->MAC].push_back(items[i]);
        TBytes body;
        reader.ReadBytes(body);
        walk(body, readNodeField, &byMac);
    } catch (const Exception&) {
    }
    return true;
}
