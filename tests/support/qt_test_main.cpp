// Test entry for tests that need widgets: the application object lives exactly as long as the tests.
#include "support/fresh_settings.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    thermex::test_support::useFreshSettings();
    return RUN_ALL_TESTS();
}
