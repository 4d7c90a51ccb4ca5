// The JSON report (texts as shown) and the XML report (raw port values), which reads back.

#include "Common.Reporting.h"
#include "XmlJson.JsonWriter.h"
#include "XmlJson.Xml.h"
#include "XmlJson.XmlValues.h"

using namespace Common::Reporting;
using XmlJson::XmlValues::ReadInt;
using XmlJson::XmlValues::ReadInt64;
using XmlJson::XmlValues::WriteInt;
using XmlJson::XmlValues::WriteInt64;

namespace {

const char* const kRootName = "Velmora"; // the product name, blanks as "-"

void writeJsonVlans(TJsonWriter& json, const std::string& name, const TIntStrMap& vlans) {
    json.BeginArray(name);
    for (const auto& [number, vlanName] : vlans) {
        json.BeginObject();
        json.WriteInteger("id", number);
        json.WriteString("name", vlanName);
        json.EndObject();
    }
    json.EndArray();
}

void writeJsonLines(TJsonWriter& json, const std::string& name, const TNeighInfo& neighbour) {
    json.BeginArray(name);
    for (const std::string& line : neighbour.Lines)
        json.WriteStringValue(line);
    json.EndArray();
}

void writeJsonReport(const TMappingTree& tree, TJsonWriter& json) {
    json.SetFormatting(true);
    json.BeginObject();
    json.BeginArray("ports");
    for (const auto& [key, line] : tree.GetSortedLines()) {
        json.BeginObject();
        json.WriteInteger("id", key.Port);
        json.WriteString("desc", line->IfDescr);
        json.WriteString("rate", line->GetSpeedText());
        json.WriteString("alias", line->IfAlias);
        json.WriteString("duplex", line->GetDuplexText());
        json.WriteString("status", line->GetStatusText());
        json.WriteString("status-admin", line->GetAdminStatusText());
        // Counters are unsigned 32-bit values; JSON readers get them as they are.
        json.WriteInt64("errors-in", line->InErrors);
        json.WriteInt64("errors-out", line->OutErrors);
        json.WriteInt64("discards-in", line->InDiscards);
        json.WriteInt64("discards-out", line->OutDiscards);
        writeJsonVlans(json, "vlans", line->PortVlans);
        writeJsonVlans(json, "trunk", line->TrunkVlans);
        writeJsonLines(json, "lldp", line->LLDPInfo);
        writeJsonLines(json, "cdp", line->CDPInfo);
        json.BeginArray("devices");
        for (const auto& item : line->Items) {
            const TDeviceDesc desc = item->GetDeviceDesc();
            json.BeginObject();
            json.WriteString("mac", item->GetHWAddrText());
            if (!item->MacVlans.empty())
                writeJsonVlans(json, "vlans", item->MacVlans);
            json.WriteString("ip", NetUtil::IPAddrToStr(item->IPAddr));
            json.WriteString("name", item->Name);
            json.WriteString("kind", desc.Kind);
            json.WriteString("icon", desc.Icon);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

void addText(TXmlNode* parent, const std::string& name, const std::string& text) {
    parent->AddElement(name)->SetText(text);
}

// 32-bit values are stored signed, so counters from 2^31 up read back to the same bits.
void addInt(TXmlNode* parent, const std::string& name, int64_t value) {
    WriteInt(parent->AddElement(name), int32_t(uint32_t(value)));
}

void addXmlVlans(TXmlNode* parent, const std::string& name, const TIntStrMap& vlans) {
    TXmlNode* list = parent->AddElement(name);
    for (const auto& [number, vlanName] : vlans) {
        TXmlNode* vlan = list->AddElement("vlan");
        addInt(vlan, "id", number);
        addText(vlan, "name", vlanName);
    }
}

void addXmlNeighbour(TXmlNode* parent, const std::string& name, const TNeighInfo& neighbour) {
    TXmlNode* element = parent->AddElement(name);
    if (neighbour.Lines.empty())
        return;
    element->AddAttribute("chassisid", neighbour.ChassisId);
    element->AddAttribute("portid", neighbour.PortId);
    element->AddAttribute("sysname", neighbour.SystemName);
    for (const std::string& line : neighbour.Lines)
        addText(element, "i", line);
}

void buildXmlReport(const TMappingTree& tree, TXmlDocument& document) {
    document.Strict = false;
    document.WriteBom = true;
    document.Indent = true;
    TXmlNode* ports = document.CreateRoot(kRootName, true)->AddElement("ports");
    for (const auto& [key, line] : tree.GetSortedLines()) {
        TXmlNode* port = ports->AddElement("port");
        XmlJson::XmlValues::WriteGuid(port->AddElement("guid"), key.Guid);
        addInt(port, "id", key.Port);
        addText(port, "desc", line->IfDescr);
        WriteInt64(port->AddElement("rate"), line->Speed);
        addText(port, "alias", line->IfAlias);
        addInt(port, "duplex", line->Duplex);
        addInt(port, "status", line->OperStatus);
        addInt(port, "err-disable", line->ErrDisableCause);
        addInt(port, "status-admin", line->AdminStatus);
        addInt(port, "errors-in", line->InErrors);
        addInt(port, "errors-out", line->OutErrors);
        addInt(port, "discards-in", line->InDiscards);
        addInt(port, "discards-out", line->OutDiscards);
        addInt(port, "last-change", line->LastChangeTicks);
        addXmlVlans(port, "vlans", line->PortVlans);
        addXmlVlans(port, "trunk", line->TrunkVlans);
        addXmlNeighbour(port, "lldp", line->LLDPInfo);
        addXmlNeighbour(port, "cdp", line->CDPInfo);
        TXmlNode* devices = port->AddElement("devices");
        for (const auto& item : line->Items) {
            const TDeviceDesc desc = item->GetDeviceDesc();
            TXmlNode* device = devices->AddElement("device");
            addText(device, "mac", item->GetHWAddrText());
            if (!item->MacVlans.empty())
                addXmlVlans(device, "vlans", item->MacVlans);
            addText(device, "ip", NetUtil::IPAddrToStr(item->IPAddr));
            addText(device, "name", item->Name);
            addText(device, "kind", desc.Kind);
            addText(device, "icon", desc.Icon);
        }
    }
}

std::string childText(const TXmlNode* parent, std::string_view name) {
    const TXmlNode* child = parent->FindElement(name);
    return child ? child->GetText() : std::string();
}

int32_t childInt(const TXmlNode* parent, std::string_view name) {
    return ReadInt(parent->FindElement(name), 0);
}

void readVlan(const TXmlNode* vlan, TIntStrMap& vlans) {
    const int32_t number = childInt(vlan, "id");
    if (number > 0)
        vlans[number] = childText(vlan, "name");
}

void readVlans(const TXmlNode* list, TIntStrMap& vlans) {
    if (!list)
        return;
    for (const TXmlNode* vlan = list->FirstElement(); vlan; vlan = vlan->NextElement())
        readVlan(vlan, vlans);
}

// Older reports carry the neighbour without attributes: the identity is then taken from the
// lines (chassis, port, and the system name at nameLine when there are enough lines).
void readNeighbour(const TXmlNode* element, TNeighInfo& neighbour, int needed, int nameLine) {
    neighbour.Clear();
    if (!element)
        return;
    std::string chassisId;
    const bool hasChassisId = XmlJson::XmlValues::TryReadAttr(element, "chassisid", chassisId);
    neighbour.ChassisId = chassisId;
    neighbour.PortId = XmlJson::XmlValues::ReadAttr(element, "portid", "");
    neighbour.SystemName = XmlJson::XmlValues::ReadAttr(element, "sysname", "");
    const TXmlNode* child = element->FirstElement();
    if (child) {
        for (; child; child = child->NextElement())
            neighbour.AddUnchecked(child->GetText());
    } else {
        const std::string text = element->GetText();
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t blank = text.find(' ', pos);
            const size_t end = blank == std::string::npos ? text.size() : blank;
            if (end > pos)
                neighbour.AddUnchecked(text.substr(pos, end - pos));
            pos = end + 1;
        }
    }
    if (!hasChassisId && neighbour.Count() >= needed) {
        neighbour.ChassisId = neighbour.Lines[0];
        neighbour.PortId = neighbour.Lines[1];
        if (neighbour.Count() > nameLine)
            neighbour.SystemName = neighbour.Lines[size_t(nameLine)];
    }
}

} // namespace

std::string TMappingTree::JSONText() const {
    TMemoryStream stream;
    {
        TJsonWriter json(&stream);
        writeJsonReport(*this, json);
        json.Close();
    }
    return stream.Data;
}

void TMappingTree::SaveToJSON(const std::string& fileName) const {
    std::unique_ptr<TJsonWriter> json = TJsonWriter::CreateForFile(fileName);
    writeJsonReport(*this, *json);
    json->Close();
}

std::string TMappingTree::XMLText() const {
    TXmlDocument document;
    buildXmlReport(*this, document);
    return document.SaveToBytes();
}

void TMappingTree::SaveToXML(const std::string& fileName) const {
    TXmlDocument document;
    buildXmlReport(*this, document);
    document.SaveToFile(fileName);
}

void TMappingTree::LoadFromXML(const std::string& fileName) {
    Clear();
    TXmlDocument document;
    document.Strict = false;
    document.LoadFromFile(fileName);
    readReport(document);
}

void TMappingTree::LoadFromXMLText(const std::string& text) {
    Clear();
    TXmlDocument document;
    document.Strict = false;
    document.LoadFromBytes(text);
    readReport(document);
}

// Lines read before an error stay in the tree.
void TMappingTree::readReport(const TXmlDocument& document) {
    const TXmlNode* root = document.GetDocumentElement();
    if (!root || root->Name != kRootName) {
        const std::string format = Translate("Unrecognised file header: %s");
        const size_t at = format.find("%s");
        const std::string name = root ? root->Name : std::string();
        throw EReportError(at == std::string::npos
                               ? format
                               : format.substr(0, at) + name + format.substr(at + 2));
    }
    const TXmlNode* ports = root->FindElement("ports");
    if (!ports)
        return;
    int32_t lineNumber = 0;
    for (const TXmlNode* port = ports->FirstElement(); port; port = port->NextElement()) {
        auto line = std::make_unique<TMappingList>();
        line->Index = lineNumber;
        line->IfDescr = childText(port, "desc");
        line->IfAlias = childText(port, "alias");
        line->Speed = ReadInt64(port->FindElement("rate"), 0);
        line->Duplex = uint8_t(childInt(port, "duplex"));
        line->OperStatus = childInt(port, "status");
        line->ErrDisableCause = childInt(port, "err-disable");
        line->AdminStatus = childInt(port, "status-admin");
        line->InErrors = uint32_t(childInt(port, "errors-in"));
        line->OutErrors = uint32_t(childInt(port, "errors-out"));
        line->InDiscards = uint32_t(childInt(port, "discards-in"));
        line->OutDiscards = uint32_t(childInt(port, "discards-out"));
        line->LastChangeTicks = uint32_t(childInt(port, "last-change"));
        readVlans(port->FindElement("vlans"), line->PortVlans);
        readVlans(port->FindElement("trunk"), line->TrunkVlans);
        readNeighbour(port->FindElement("lldp"), line->LLDPInfo, 3, 2);
        readNeighbour(port->FindElement("cdp"), line->CDPInfo, 2, 3);

        TLineInfo key;
        if (!Guid::TryStringToGuid(childText(port, "guid"), key.Guid))
            key.Guid = TGUID{};
        key.Port = childInt(port, "id");
        TMappingList* added = Add(key, std::move(line));
        ++lineNumber;

        const TXmlNode* devices = port->FindElement("devices");
        if (!devices)
            continue;
        for (const TXmlNode* device = devices->FirstElement(); device;
             device = device->NextElement()) {
            auto item = NewItem();
            item->SetHWAddrText(childText(device, "mac"));
            readVlans(device->FindElement("vlans"), item->MacVlans);
            if (const TXmlNode* single = device->FindElement("vlan"))
                readVlan(single, item->MacVlans);
            item->IPAddr = NetUtil::ParseIPAddr(childText(device, "ip"));
            item->Name = childText(device, "name");
            item->DeviceDesc.Icon = childText(device, "icon");
            item->DeviceDesc.Kind = childText(device, "kind");
            added->Items.push_back(std::move(item));
        }
    }
}
