// The movie decoder's functions, taken from its libraries at run time.
#include "engine/MovieLibrary.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MovieLibraryTest, APreloadAndTheFirstMoviesMeetOnOneCompleteTable)
{
    // Twice, as a second start-up step or a test would: one thread opens the libraries.
    PreloadMovieLibrary();
    PreloadMovieLibrary();
    const MovieLibrary* seen[2] = {};
    std::thread other([&] { seen[0] = GetMovieLibrary(); });
    seen[1] = GetMovieLibrary();
    other.join();
    ASSERT_NE(seen[1], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(LoadedMovieLibrary(), seen[1]);

    // Every function was found, and they are the decoder's: a buffer allocated and freed, the
    // decoders the game's movies use are there.
    const auto* entries = reinterpret_cast<void* const*>(seen[1]);
    for (size_t i = 0; i < sizeof(MovieLibrary) / sizeof(void*); ++i)
        EXPECT_NE(entries[i], nullptr) << "function " << i;
    void* buffer = seen[1]->av_malloc(64);
    ASSERT_NE(buffer, nullptr);
    seen[1]->av_free(buffer);
    EXPECT_NE(seen[1]->avcodec_find_decoder(AV_CODEC_ID_MPEG4), nullptr);
}

} // namespace
