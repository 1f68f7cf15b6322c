// The forms that hold the row they are about to write and wait for the whole table's lock: a
// judge given a new person number and a club given a new key are checked under the table lock,
// which another station holding some other row of the table keeps from them for a while or for
// the whole patience. While they wait, a third station opening the row (it takes its lock to
// edit it) or writing it gets nothing: the row stays the form's, and the save either stores the
// form or is refused with the form still open and the row still held.
//
// The other places that take a table's lock hold no row of that table while they ask for it: a
// new judge or club has no row yet, the participant dialog asks for the archive's lock only for
// a person the archive lacks, and the entry import, the start's archive catch-up, a new exam's
// number, a competition's result run and the fee tables' seeding take it before they lock any
// row of the table.

#include "persons/club_archive.h"
#include "persons/judge_dialog.h"

#include "persons_fixture.h"
#include "support/lock_let_go.h"
#include "toolkit/held_record.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velm::test {
namespace {

class HeldRowWait : public PersonsTest {};

// Forms × whether the other row is let go during the wait × what the third station does.
TEST_F(HeldRowWait, ARowHeldForItsWriteStaysTheFormsWhileTheTableLockIsWaitedFor)
{
    // One form: the table's server, its key field and control, the row it edits and another row
    // of the table, and the form opened on the row with the new key typed.
    struct Form {
        const char* name;
        std::function<std::unique_ptr<dbs::DbServer>()> station;
        std::string_view keyField;
        const char* oldKey;
        const char* newKey;
        std::function<std::uint32_t(const char* key)> addRow;
        std::function<std::unique_ptr<gui::ResourceDialog>(std::uint32_t row)> open;
        std::function<void(gui::ResourceDialog&)> save;
    };
    const Form forms[] = {
        {"a judge's new person number", [this] { return std::make_unique<data::RICHTERDB>(host); }, "PNR", "0000001",
         "0000009",
         [this](const char* key) {
             return add<data::RICHTERDB>({{"PNR", key}, {"NNAME", "Richter"}, {"VNAME", key}});
         },
         [this](std::uint32_t row) -> std::unique_ptr<gui::ResourceDialog> {
             data::RICHTERDB archive(host);
             archive.GOTO(row);
             auto dialog = std::make_unique<persons::RICHTERDATEN>(nullptr, host);
             EXPECT_TRUE(dialog->SETDATA(false, archive));
             dialog->setControlText("PNR", "0000009");
             dialog->setControlText("NNAME", "Neumann");
             return dialog;
         },
         [](gui::ResourceDialog& dialog) { static_cast<persons::RICHTERDATEN&>(dialog).SPEICHERN(); }},
        {"a club's new key", [this] { return std::make_unique<data::VE>(host); }, "VSCHL", "123451001", "123451009",
         [this](const char* key) {
             return add<data::VE>({{"VNAME", std::string("RV ") + key}, {"VSCHL", key}, {"VSUCHNAME", key}});
         },
         [this](std::uint32_t row) -> std::unique_ptr<gui::ResourceDialog> {
             auto dialog = std::make_unique<persons::VEREINEDIT>(nullptr, host);
             dialog->READDATA(row);
             dialog->setControlText("VSCHL", "123451009");
             dialog->setControlText("VNAME", "RV Neumann");
             return dialog;
         },
         [](gui::ResourceDialog& dialog) { static_cast<persons::VEREINEDIT&>(dialog).SPEICHERN(); }},
    };
    enum class Third { Opens, Writes };
    int round = 0;
    for (const Form& form : forms) {
        for (const bool letGo : {true, false}) {
            for (const Third third : {Third::Opens, Third::Writes}) {
                SCOPED_TRACE(std::string(form.name) + (letGo ? ", the table let go" : ", the table kept") +
                             (third == Third::Opens ? ", a third station opens the row" : ", a third station writes it"));
                // Each round on rows of its own, with keys no earlier round gave.
                const std::string suffix = std::to_string(++round);
                const std::uint32_t row = form.addRow(form.oldKey);
                const std::uint32_t otherRow = form.addRow(("00" + suffix).c_str());
                const auto keyOf = [&](std::uint32_t record) {
                    auto table = form.station();
                    table->GOTO(record);
                    return rt::AllTrim(dbs::asText(table->FIELDGET(form.keyField)));
                };
                auto dialog = form.open(row);
                auto holder = form.station();
                ASSERT_TRUE(holder->GOTO(otherRow) && holder->RLOCK());
                std::optional<bool> thirdGotTheRow;
                boxes.boxes.clear();
                {
                    LockLetGo during(
                        [&] {
                            // The third station takes the row's lock to open the row for editing,
                            // or to write it.
                            auto other = form.station();
                            thirdGotTheRow = other->GOTO(row) && other->RLOCK();
                            if (*thirdGotTheRow && third == Third::Writes) {
                                EXPECT_TRUE(other->FIELDPUT("VNAME", dbs::FieldValue(std::string("Dritte"))) &&
                                            other->COMMIT());
                            }
                            if (*thirdGotTheRow) {
                                EXPECT_TRUE(other->UNLOCK());
                            }
                            if (letGo) {
                                EXPECT_TRUE(holder->UNLOCK());
                            }
                        },
                        std::chrono::milliseconds(300));
                    form.save(*dialog);
                    EXPECT_TRUE(during.letGone()) << "the save waited for the table";
                }
                EXPECT_EQ(thirdGotTheRow, std::optional<bool>(false)) << "the row stayed the form's during the wait";
                if (letGo) {
                    EXPECT_EQ(dialog->dialogResult(), 1) << boxes.captionsAndTexts();
                    EXPECT_EQ(keyOf(row), form.newKey);
                } else {
                    // Refused naming the held table; the form stays with its entries and its row.
                    EXPECT_EQ(dialog->dialogResult(), 0);
                    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
                    EXPECT_TRUE(boxes.boxes[0].text.ends_with(toolkit::kSaveAgainWhenFreeText)) << boxes.boxes[0].text;
                    EXPECT_EQ(dialog->controlText(form.keyField), form.newKey);
                    EXPECT_EQ(keyOf(row), form.oldKey);
                    {
                        auto later = form.station();
                        EXPECT_FALSE(later->GOTO(row) && later->RLOCK()) << "the row is still held after the refusal";
                    }
                    EXPECT_TRUE(holder->UNLOCK());
                    // Once the other station is done, the next save stores the form.
                    boxes.boxes.clear();
                    form.save(*dialog);
                    EXPECT_EQ(dialog->dialogResult(), 1) << boxes.captionsAndTexts();
                    EXPECT_EQ(keyOf(row), form.newKey);
                }
                dialog.reset();
                holder.reset();
                // The next round's rows take the keys afresh.
                for (const std::uint32_t record : {row, otherRow}) {
                    auto table = form.station();
                    ASSERT_TRUE(table->GOTO(record) && table->RLOCK() && table->DELETE() && table->UNLOCK());
                }
            }
        }
    }
}

}  // namespace
}  // namespace velm::test
