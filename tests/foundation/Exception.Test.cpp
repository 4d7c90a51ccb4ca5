#include "Exception.h"

#include <gtest/gtest.h>

TEST(ExceptionTest, CarriesItsMessageAsWhat) {
    try {
        throw Exception("SNMP target host is not set");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "SNMP target host is not set");
    }
}
