#pragma once
// Readable test output for the identification records.

#include "Nodique.Core.h"

#include <ostream>

inline void PrintTo(const TDeviceId& id, std::ostream* os) {
    *os << "{type \"" << id.TypeKey << "\", brand \"" << id.Brand << "\", model \"" << id.Model
        << "\", os \"" << id.OSName << "\", type name \"" << id.TypeName << "\", source "
        << int(id.Source) << "}";
}
