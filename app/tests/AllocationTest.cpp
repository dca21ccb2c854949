// The window's per-row path on the headless backend, with every heap
// allocation of this program counted: a binary of its own, so that the
// counting operator new replaces the global one for this test alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/core/tests/SourceFixtures.h"
#include "app/tests/WindowFixture.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tests/e2e/LogLines.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++gAllocations;
    return std::malloc(size != 0 ? size : 1);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

using namespace fixtures;

using Allocations = WindowFixture;

TEST_F(Allocations, RowsAreCheckedAndWrittenWithoutAllocating) {
    Start();
    const std::string description(40, 'x');
    const auto allocationsFor = [&](int economic) {
        std::vector<Row> rows(static_cast<std::size_t>(economic), Row{"E", "1,00", description});
        rows.push_back({"P", CentsText(-100L * economic), description});
        const std::string source = data.Write("movimenti.csv", SourceText(rows));
        // The window's and the backend's lists keep their room.
        form().memUser->Lines->Clear();
        ui.openDialogs.clear();
        const long before = gAllocations.load();
        Choose(source);
        form().spbExecute->Click();
        return gAllocations.load() - before;
    };
    // Two runs first, so that what is kept from run to run has grown: under
    // Windows part of it grows once more on the second run.
    allocationsFor(150);
    allocationsFor(150);
    // One movement of each kind either way: only the number of rows differs.
    const long few = allocationsFor(150);
    const long many = allocationsFor(190);
    const std::wstring trashed =
        platform::PathToWide(e2e::Trashed({"movimenti_BL.CSV"}, OutputFolder().string() + platform::NativeSeparator()));
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, Econ(1), Patrim(2), trashed, kDone}));
    EXPECT_EQ(many, few);
}

}  // namespace
