#include "Nodique.Core.h"

#include <chrono>

void TBatchList::Add(TBatchItem* item) {
    if (m_ownsObjects)
        m_owned.emplace_back(item);
    m_items.push_back(item);
}

void TBatchList::Add(std::unique_ptr<TBatchItem> item) {
    Add(item.release());
}

namespace Nodique::Core {

std::string ShortHostName(const std::string& name) {
    size_t begin = 0;
    size_t end = name.size();
    while (begin < end && uint8_t(name[begin]) <= 32)
        ++begin;
    while (end > begin && uint8_t(name[end - 1]) <= 32)
        --end;
    std::string label = name.substr(begin, end - begin);
    if (label.find(':') != std::string::npos)
        return {};
    if (size_t dot = label.find('.'); dot != std::string::npos)
        label.resize(dot);
    if (label.find_first_not_of("0123456789") == std::string::npos)
        return {};
    return label;
}

static const struct {
    const char* name;
    std::string TDeviceId::*field;
} kMembers[] = {
    {"type", &TDeviceId::TypeKey},       {"brand", &TDeviceId::Brand},
    {"model", &TDeviceId::Model},        {"os-name", &TDeviceId::OSName},
    {"type-name", &TDeviceId::TypeName},
};

std::string DeviceIdToJsonText(const TDeviceId& id) {
    auto object = TJsonNode::Create(jnObject);
    for (const auto& member : kMembers)
        if (!(id.*member.field).empty())
            object->AddString(member.name, id.*member.field);
    return object->ToJson(false);
}

TDeviceId ParseDeviceIdText(const std::string& json, uint8_t source) {
    TJsonDocument document;
    document.LoadFromUtf8(json);
    TJsonNode* root = document.Root();
    TDeviceId id;
    for (const auto& member : kMembers) {
        TJsonNode* node = nullptr;
        if (root->TryGetMember(member.name, node))
            id.*member.field = node->GetString();
    }
    id.Source = source;
    return id;
}

uint64_t SteadyTicks() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace Nodique::Core
