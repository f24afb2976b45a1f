// A fixture for tests that make non-safe slaves: each slave runs the
// start-up script, which sources the minimal init.kel of tests/lang/interpLibrary
// named here through KEL_LIBRARY while the test runs.
#ifndef KEL_SLAVE_SUPPORT_H
#define KEL_SLAVE_SUPPORT_H

#include "testSupport.h"

#include <cstdlib>
#include <optional>
#include <string>

class SlaveTest : public InterpTest {
protected:
    void SetUp() override
    {
        if (const char *old = getenv("KEL_LIBRARY")) {
            saved = old;
        }
#ifdef KEL_TEST_INIT_DIR
        setenv("KEL_LIBRARY", KEL_TEST_INIT_DIR, 1);
#endif
        InterpTest::SetUp();
    }
    void TearDown() override
    {
        InterpTest::TearDown();
        if (saved) {
            setenv("KEL_LIBRARY", saved->c_str(), 1);
        } else {
            unsetenv("KEL_LIBRARY");
        }
    }

private:
    std::optional<std::string> saved;
};

#endif
