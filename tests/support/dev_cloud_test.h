#pragma once

#include "support/dev_cloud.h"

#include <gtest/gtest.h>

// A test suite sharing one stand-in cloud that is emptied before each test, so
// no database content, fault or logged request carries over. A suite that needs
// server options declares its own SetUpTestSuite.
class DevCloudTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cloud = new DevCloud; }
    static void TearDownTestSuite()
    {
        delete cloud;
        cloud = nullptr;
    }
    void SetUp() override { cloud->reset(); }

    static inline DevCloud *cloud = nullptr;
};
