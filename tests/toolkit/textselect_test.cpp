// The text widget's exported selection as its PRIMARY handler hands it
// out: piece by piece, ranges joined, and a transfer that an edit of the
// text ends part way.
#include "vekTest.h"

#include <string>
#include <vector>

namespace {

class TextSelectionTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        ASSERT_EQ(Kel_Eval(interp, "text .t"), KEL_OK) << interp->result;
        window = Vek_NameToWindow(interp, ".t", mainWindow);
        ASSERT_NE(window, nullptr);
    }

    // Retrieves PRIMARY as STRING through the handler; the pieces, or the
    // error message as the only element.
    std::vector<std::string> Pieces()
    {
        std::vector<std::string> pieces;
        if (Vek_GetSelection(interp, window, XA_PRIMARY, XA_STRING, Collect, &pieces) != KEL_OK) {
            return {std::string("error: ") + interp->result};
        }
        return pieces;
    }

    // Collects a piece; the first one runs the script onEdit (if any).
    static int Collect(ClientData clientData, Kel_Interp *interp, char *portion)
    {
        auto *pieces = static_cast<std::vector<std::string> *>(clientData);
        pieces->push_back(portion);
        if (pieces->size() == 1 && !onEdit.empty()) {
            return Kel_Eval(interp, onEdit.c_str());
        }
        return KEL_OK;
    }

    static inline std::string onEdit;
    VekWindow *window = nullptr;
};

TEST_F(TextSelectionTest, RangesJoinedAcrossPieces)
{
    onEdit.clear();
    // 10,000 characters, selected in two ranges of 5,000 and 3 characters.
    ASSERT_EQ(Kel_Eval(interp, "for {set i 0} {$i < 1000} {incr i} {.t insert end 012345678\\n}\n"
                               ".t tag add sel 1.0 501.0 600.2 600.5"),
              KEL_OK)
        << interp->result;
    std::vector<std::string> pieces = Pieces();
    ASSERT_GE(pieces.size(), 2u);
    std::string joined;
    for (const std::string &piece : pieces) {
        joined += piece;
    }
    EXPECT_EQ(joined.size(), 5003u);
    EXPECT_EQ(joined.substr(0, 11), "012345678\n0");
    EXPECT_EQ(joined.substr(4990), "012345678\n234");
}

TEST_F(TextSelectionTest, AnEditEndsATransferInProgress)
{
    ASSERT_EQ(Kel_Eval(interp, "for {set i 0} {$i < 1000} {incr i} {.t insert end 012345678\\n}\n"
                               ".t tag add sel 1.0 end"),
              KEL_OK)
        << interp->result;
    onEdit = ".t insert 1.0 x";
    std::vector<std::string> pieces = Pieces();
    onEdit.clear();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 4000u);
    EXPECT_EQ(pieces[1], "");
    // A new transfer starts afresh.
    pieces = Pieces();
    std::string joined;
    for (const std::string &piece : pieces) {
        joined += piece;
    }
    EXPECT_EQ(joined.size(), 10001u);
}

TEST_F(TextSelectionTest, NothingSelectedIsNoSelection)
{
    onEdit.clear();
    ASSERT_EQ(Kel_Eval(interp, ".t insert end abc; .t tag add sel 1.0 1.2; "
                               "selection own .t; .t tag remove sel 1.0 end"),
              KEL_OK)
        << interp->result;
    std::vector<std::string> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].rfind("error: ", 0), 0u) << pieces[0];
}

}  // namespace
