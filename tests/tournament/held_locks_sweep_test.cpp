// The fee capture's locks against another station's lock on what they write: a payment a
// dialog takes for a change, a payer's records taken for his deletion, with one record held
// or the whole payments table kept from writers (a backup). Held for about a second the save
// waits and stores once the lock goes; held past the patience it is refused as held
// elsewhere, and the tables stay as they were.
#include "fee_sweep_fixture.h"
#include "support/lock_let_go.h"

namespace velm::tournament {
namespace {

using namespace sweep;
using namespace std::chrono_literals;
using velm::test::LockLetGo;

class HeldLocksSweep : public FeeSweep {};

TEST_F(HeldLocksSweep, AFeeCaptureSaveWaitsForAHeldLockAndStoresOnceItGoesOrStoresNothing)
{
    enum class Hold { Record, WholeTable };
    const struct {
        const char* save;
        Hold hold;
        std::uint32_t record;  // the payment held (Record)
        std::function<void()> act;
        const char* storedName;  // SCHECK row 1's name once stored; null: the payer is deleted
    } cases[] = {
        {"a payment changed", Hold::Record, 1,
         [&] {
             auto dialog = changePayment(1);
             dialog->setControlText("NAME", "Muster-Neu");
             dialog->SPEICHERN();
         },
         "Muster-Neu"},
        {"a payment changed, the payments kept from writers", Hold::WholeTable, 0,
         [&] {
             auto dialog = changePayment(1);
             dialog->setControlText("NAME", "Muster-Neu");
             dialog->SPEICHERN();
         },
         "Muster-Neu"},
        {"a payer deleted, his split row held", Hold::Record, 3, [&] { deletePayerWhile([] {}); }, nullptr},
    };
    for (const auto& c : cases) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(c.save) + (letGo ? ", let go after a second" : ", kept"));
            freshTables();
            const Dump stored = dump("SCHECK");
            auto other = station("SCHECK");
            ASSERT_TRUE(c.hold == Hold::Record ? other->RLOCK(c.record) : other->lockOutWriters()) << other->STATUS();
            boxes.boxes.clear();
            {
                LockLetGo held([&other] { EXPECT_TRUE(other->UNLOCK()); },
                               letGo ? std::optional(1000ms) : std::nullopt);
                c.act();
                EXPECT_TRUE(held.waited());
                EXPECT_EQ(held.waits(), 1);
            }
            const Dump now = dump("SCHECK");
            if (!letGo) {
                EXPECT_NE(said().find("gerade bearbeitet"), std::string::npos) << said();
                EXPECT_EQ(now, stored);
                EXPECT_TRUE(other->UNLOCK());
            } else if (c.storedName) {
                EXPECT_EQ(said(), "");
                EXPECT_NE(now[0].find(c.storedName), std::string::npos) << now[0];
            } else {
                EXPECT_EQ(said().find("bearbeitet"), std::string::npos) << said();
                for (std::size_t row = 0; row < 3; ++row)
                    EXPECT_TRUE(now[row].starts_with(std::to_string(row + 1) + "*")) << now[row];
            }
        }
    }
}

}  // namespace
}  // namespace velm::tournament
