/*
 * Follows an error from where it arises to the last caller. parse fails with a kind and a text,
 * wrap passes that on in a Result of another value type, and check passes it on in a Status. The
 * tests read kind and text at the far end, so a loss at either hop shows there.
 */
#include "platform/runtime/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace velm::rt {
namespace {

Result<int> parse(bool good)
{
    if (!good)
        return fail(ErrorKind::Invalid, "keine Zahl");
    return 7;
}

// Hands an error on through a Result of another type and a Status.
Result<std::unique_ptr<int>> wrap(bool good)
{
    auto r = parse(good);
    if (!r)
        return r.failure();
    return std::make_unique<int>(*r);
}

Status check(bool good)
{
    auto r = wrap(good);
    if (!r)
        return r.failure();
    return {};
}

TEST(Result, ErrorsKeepTheirKindAndMessageWhenHandedOn)
{
    auto s = check(false);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.kind(), ErrorKind::Invalid);
    EXPECT_EQ(s.error(), "keine Zahl");
    EXPECT_TRUE(s.is(ErrorKind::Invalid));
    EXPECT_FALSE(s.is(ErrorKind::Damaged));

    auto w = wrap(false);
    EXPECT_TRUE(w.is(ErrorKind::Invalid));
    EXPECT_TRUE(check(true));
    EXPECT_FALSE(check(true).is(ErrorKind::Invalid));
    // The first star opens the Result, the second the unique_ptr. The temporary Result owns the
    // int and lives to the end of the full expression.
    EXPECT_EQ(**wrap(true), 7);
}

TEST(Result, AMessageWithoutKindIsOtherAndContextKeepsTheCause)
{
    Status plain = fail("etwas");
    EXPECT_EQ(plain.kind(), ErrorKind::Other);

    Status cause = fail(ErrorKind::Damaged, "Seite 3");
    // failAs takes over the kind, but the text is the second argument as given, so the cause's
    // words must be joined in by hand.
    Status told = failAs(cause.failure(), "KUNDEN.CDX: " + cause.error());
    EXPECT_EQ(told.kind(), ErrorKind::Damaged);
    EXPECT_EQ(told.error(), "KUNDEN.CDX: Seite 3");
}

TEST(Result, EveryKindHasAName)
{
    for (auto k : {ErrorKind::Other, ErrorKind::NotFound, ErrorKind::InUse, ErrorKind::Locked,
                   ErrorKind::Damaged, ErrorKind::ReadOnly, ErrorKind::IO, ErrorKind::Invalid}) {
        EXPECT_FALSE(kindName(k).empty());
    }
    EXPECT_NE(kindName(ErrorKind::Damaged), kindName(ErrorKind::InUse));
}

}  // namespace
}  // namespace velm::rt
