// The file-handle registry.
#include "notifyTest.h"

#include <cstdio>

namespace {

struct Freed {
    int calls = 0;
    ClientData data = nullptr;
};

Freed freed;

void CountFree(ClientData data)
{
    freed.calls++;
    freed.data = data;
}

TEST(FileHandles, OneRecordPerKindAndNumber)
{
    Kel_File a = Kel_GetFile(5, KEL_OS2_FILE_HANDLE);
    EXPECT_EQ(Kel_GetFile(5, KEL_OS2_FILE_HANDLE), a);
    Kel_File b = Kel_GetFile(5, KEL_OS2_SOCKET_HANDLE);
    EXPECT_NE(a, b);
    EXPECT_NE(Kel_GetFile(6, KEL_OS2_FILE_HANDLE), a);
    int kind = 0;
    EXPECT_EQ(Kel_GetFileInfo(b, &kind), 5);
    EXPECT_EQ(kind, KEL_OS2_SOCKET_HANDLE);
    EXPECT_EQ(Kel_GetFileInfo(a, nullptr), 5);
    // Large and negative numbers are keys like any other.
    Kel_File big = Kel_GetFile(INT32_MAX, KEL_OS2_PIPE_HANDLE);
    EXPECT_EQ(Kel_GetFile(INT32_MAX, KEL_OS2_PIPE_HANDLE), big);
    EXPECT_EQ(Kel_GetFileInfo(big, nullptr), INT32_MAX);
}

TEST(FileHandles, FreeCallsTheFreeProcedureOnceAndForgetsThePair)
{
    freed = Freed{};
    Kel_File file = Kel_GetFile(7, KEL_OS2_PIPE_HANDLE);
    Kel_FileFreeProc *proc = CountFree;
    EXPECT_EQ(Kel_GetNotifierData(file, &proc), nullptr);
    EXPECT_EQ(proc, nullptr);
    int data;
    Kel_SetNotifierData(file, CountFree, &data);
    EXPECT_EQ(Kel_GetNotifierData(file, &proc), &data);
    EXPECT_EQ(proc, CountFree);
    EXPECT_EQ(Kel_GetNotifierData(file, nullptr), &data);
    Kel_FreeFile(file);
    EXPECT_EQ(freed.calls, 1);
    EXPECT_EQ(freed.data, &data);
    // A new record for the pair: no data attached.
    Kel_File again = Kel_GetFile(7, KEL_OS2_PIPE_HANDLE);
    EXPECT_EQ(Kel_GetNotifierData(again, nullptr), nullptr);
    Kel_FreeFile(again);
    EXPECT_EQ(freed.calls, 1);
}

// After the exit handlers deleted the table, records still held are freed
// without touching it.
Kel_File held;

void FreeHeld(ClientData)
{
    Kel_FreeFile(held);
    fprintf(stderr, "freed %d;", freed.calls);
}

void ExitWithHeldRecord()
{
    freed = Freed{};
    Kel_CreateExitHandler(FreeHeld, nullptr); // runs after the table's handler
    held = Kel_GetFile(9, KEL_OS2_FILE_HANDLE);
    Kel_SetNotifierData(held, CountFree, nullptr);
    Kel_Exit(0);
}

TEST(FileHandlesDeathTest, RecordsOutliveTheTableAtExit)
{
    EXPECT_EXIT(ExitWithHeldRecord(), testing::ExitedWithCode(0), "^freed 1;$");
}

}  // namespace
