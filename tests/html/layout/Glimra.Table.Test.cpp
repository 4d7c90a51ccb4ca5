#include "Glimra.Table.h"

#include <gtest/gtest.h>
