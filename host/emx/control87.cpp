/*
 * control87.cpp -- the floating-point control word of the emx runtime on
 * the C library's floating-point environment.
 *
 * The five exceptions the environment knows are enabled and disabled
 * there; the denormal-operand bit has no trap here and is only remembered.
 */
#include "os2emx.h"

#include <fenv.h>

namespace {

struct Bit {
    unsigned int mask;
    int except;
};

constexpr Bit bits[] = {
    {EM_INVALID, FE_INVALID},     {EM_ZERODIVIDE, FE_DIVBYZERO}, {EM_OVERFLOW, FE_OVERFLOW},
    {EM_UNDERFLOW, FE_UNDERFLOW}, {EM_INEXACT, FE_INEXACT},
};

unsigned int denormalMasked = EM_DENORMAL;

/* The exception-mask field as the environment has it now. */
unsigned int current_word()
{
    int enabled = fegetexcept();
    unsigned int word = denormalMasked;
    for (const Bit &b : bits)
        if (!(enabled & b.except))
            word |= b.mask;
    return word;
}

}  // namespace

extern "C" unsigned int _control87(unsigned int newWord, unsigned int mask)
{
    mask &= MCW_EM;
    unsigned int word = (current_word() & ~mask) | (newWord & mask);
    int enable = 0, disable = 0;
    for (const Bit &b : bits)
        (word & b.mask ? disable : enable) |= b.except;
    fedisableexcept(disable);
    feclearexcept(enable);
    feenableexcept(enable);
    denormalMasked = word & EM_DENORMAL;
    return current_word();
}
