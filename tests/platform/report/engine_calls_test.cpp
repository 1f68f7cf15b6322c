/*
 * Checks the PE calls against an engine of the test's own: ScopedPrintEngine puts a local
 * ReportEngine behind the free functions, which then act on it. Errors are provoked with job
 * numbers that were not opened. Their text is fetched in two steps, first a handle and a length,
 * then a copy by that handle.
 */
#include "platform/report/pe_calls.h"
#include "platform/report/report_engine.h"

#include <gtest/gtest.h>

namespace velm::report {
namespace {

std::string errorText(JobNumber job)
{
    TextHandle handle = 0;
    std::int16_t length = 0;
    if (!PEGetErrorText(job, handle, length))
        return "<no text>";
    // The length counts the terminating zero: "kein offener Druckauftrag 42" has 28 characters and
    // needs 29 bytes, or the copy would lose its last digit.
    std::string buffer(static_cast<std::size_t>(length), '\0');
    if (!PEGetHandleString(handle, buffer.data(), length))
        return "<not copied>";
    return buffer.c_str();
}

TEST(EngineCalls, ReachTheEngineInPlaceAndRecordErrorsPerJob)
{
    ReportEngine engine;
    ScopedPrintEngine inPlace(engine);

    // While the engine is closed there is no job to carry the error, so it is kept under job 0.
    EXPECT_EQ(PEOpenPrintJob("C:\\nowhere\\x.rpt"), 0);
    EXPECT_EQ(PEGetErrorCode(0), pe_error::EngineNotOpen);

    ASSERT_EQ(PEOpenEngine(), 1);
    EXPECT_TRUE(engine.isOpen());
    JobInfo info;
    EXPECT_EQ(PEGetJobStatus(42, info), pe_status::Unknown);
    EXPECT_EQ(PEGetErrorCode(42), pe_error::UnknownJob);
    EXPECT_EQ(errorText(42), "kein offener Druckauftrag 42");
    EXPECT_FALSE(PEClosePrintJob(42));

    PECloseEngine();
    EXPECT_FALSE(engine.isOpen());
}

TEST(EngineCalls, HandOutATextOnceAndCutItToTheBuffer)
{
    ReportEngine engine;
    ScopedPrintEngine inPlace(engine);
    PEOpenEngine();
    JobInfo info;
    PEGetJobStatus(7, info);

    TextHandle handle = 0;
    std::int16_t length = 0;
    ASSERT_TRUE(PEGetErrorText(7, handle, length));
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    ASSERT_TRUE(PEGetHandleString(handle, small, 4));
    EXPECT_STREQ(small, "kei");                         // three bytes and the terminating zero
    EXPECT_EQ(small[4], 'x');                           // nothing written past the given length
    EXPECT_FALSE(PEGetHandleString(handle, small, 4));  // the handle is spent
}

}  // namespace
}  // namespace velm::report
