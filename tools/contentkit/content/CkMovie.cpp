/*
 * Builds a movie in memory: the descriptor becomes a video spec, picture and tone are encoded
 * separately, then packed into one stream.
 */
#include "tools/contentkit/content/CkMovie.h"

#include "game/frame/movie/SfdNameTbl.h"

std::string CkMoviePath(const CkMovieDesc& desc)
{
    // Keeps the index inside SfdNameTbl; a number outside it gives an empty path.
    if (desc.movie < 0 || desc.movie >= SFD_MOVIE_COUNT)
        return std::string();
    return std::string("sfd/") + SfdNameTbl[desc.movie];
}

MovieSpec CkMovieSpec(const CkMovieDesc& desc)
{
    MovieSpec spec;
    spec.mpeg = 1;
    spec.width = desc.width;
    spec.height = desc.height;
    spec.frames = CK_MOVIE_FRAMES;
    spec.fps = CK_MOVIE_FPS;
    spec.gop = CK_MOVIE_GOP;
    spec.digits = true;
    spec.label = desc.movie;
    return spec;
}

std::string CkMakeMovie(const CkMovieDesc& desc)
{
    const std::string es = SfdEncodeMovieEs(CkMovieSpec(desc));
    const std::vector<int16_t> tone = SfdToneFrames(CkToneHz(CK_TONE_MOVIE, 0, desc.movie), CK_AUDIO_RATE,
                                                    CK_MOVIE_AUDIO_SAMPLES, CK_MOVIE_AUDIO_CHANNELS);
    const std::string adx = SfdEncodeAdx(tone, CK_MOVIE_AUDIO_CHANNELS, CK_AUDIO_RATE);
    // If either encoding comes back empty the whole movie is dropped, so picture is never packed
    // without sound.
    if (es.empty() || adx.empty())
        return std::string();
    return SfdPackProgramStream(es, adx);
}
