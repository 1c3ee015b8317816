// The attract movies the advertise and demo modes play, in the "sfd" folder.
#include "tools/contentkit/content/CkMovie.h"
#include "tools/contentkit/formats/CkManifest.h"

#include <cstdio>

namespace {

void AppendMovies(CkManifest& into)
{
    for (const CkMovieDesc& m : CK_ATTRACT_MOVIES) {
        std::string bytes = CkMakeMovie(m);
        // Without FFmpeg's encoders the movie is left out, and the movie manager reports
        // it failed, rather than written empty.
        if (bytes.empty())
            fprintf(stderr, "mkfs: %s: the MPEG or ADX encoder is not available\n", CkMoviePath(m).c_str());
        else
            into.files.push_back({CkMoviePath(m), std::move(bytes)});
    }
}

const CkManifestEntry kEntry("movies", &AppendMovies);

} // namespace
