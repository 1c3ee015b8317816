// sfd_play: plays a movie in a window at the movie's own rate, with its sound on the
// sound card when there is one, the way the game shows movies: the framework's
// application, the audio layer, the movie server and one MlSfdSimple drawn every frame
// through a render environment.
//
//   sfd_play [--frames N] [--manual-clock] [MOVIE]
//
// MOVIE is read through the file server (its folder assigned as drive "fsys+"), header
// analysis first, as the game reads "fsys+/sfd/<name>". Without MOVIE a movie is made
// in memory at start: 320 x 240 MPEG-1 at 30 frames a second, each frame showing its
// number as bars and digits, with a 440 Hz ADX tone, in a program stream.
//
// The program ends at the movie's play end, or after N frames of play with --frames.
// --manual-clock puts the platform on a clock that moves only by the frame pacing's
// sleeps, decodes on the program's thread and opens no sound device, so that what is
// shown depends on the frame count alone (the tests' mode). On exit it says how many
// frames it drew and which movie pictures they showed.
#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "audio/ArSystem.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyScreen.h"
#include "graphics/HySystem.h"
#include "graphics/SorvikApplication.h"
#include "kf_varn/KfTypes.h"
#include "platform/PlAdx.h"
#include "platform/PlSfd.h"
#include "platform/PlSound.h"
#include "platform/PlSystem.h"
#include "sofdec/MlSfdAnalyze.h"
#include "sofdec/MlSfdBase.h"
#include "sofdec/MlSfdSimple.h"
#include "sofdec/tools/SfdMovieWriter.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
constexpr float kDisplayRate = 60.0f;
constexpr int kDestroySteps = 4; // server steps that let a destroyed movie go

struct Options {
    long frames = 0; // 0: until the play end
    bool manualClock = false;
    const char* movie = nullptr;
};

bool ParseOptions(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            o->frames = strtol(argv[++i], &end, 10);
            if (!end || *end || o->frames <= 0)
                return false;
        } else if (strcmp(argv[i], "--manual-clock") == 0) {
            o->manualClock = true;
        } else if (argv[i][0] == '-' || o->movie) {
            return false;
        } else {
            o->movie = argv[i];
        }
    }
    return true;
}

std::string GenerateMovie()
{
    MovieSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.fps = 30;
    spec.frames = 240;
    spec.gop = 1; // every picture coded alone: predicted ones smear the bars' edges at these settings
    spec.digits = true;
    constexpr int kRate = 32000;
    const std::string es = SfdEncodeMovieEs(spec);
    const std::string adx = SfdEncodeAdx(SfdToneFrames(440, kRate, kRate * spec.frames / spec.fps, 2), 2, kRate);
    if (es.empty() || adx.empty())
        return {};
    return SfdPackProgramStream(es, adx);
}

class MoviePlayer : public SorvikApplication {
public:
    MoviePlayer(char* title, int argc, char** argv, const Options& options, std::string memoryMovie)
        : SorvikApplication(title, kWindowWidth, kWindowHeight, kWindowWidth, kWindowHeight, int(kDisplayRate), argc,
                            argv),
          options_(options), memoryMovie_(std::move(memoryMovie))
    {
        // The game's vertex pool: queued primitives (the movie's quad) take their
        // vertices from it, and the framework's defaults have none.
        m_hySystemConfigure.vtxPoolSize = 0x1C000;
    }

    int Result() const { return failed_ ? 1 : 0; }

    bool Initialize() override
    {
        if (!SorvikApplication::Initialize())
            return Fail("the graphics framework did not start");
        IzAdxInitParameter adx{};
        adx.maxOpenFile = 7;
        IzAdxSystemInit(&adx, 0);
        ArColdStartParameter cold{0, 0};
        ArInitParameter ports{0, 0};
        if (ArSystemDeviceColdStart(&cold) != 1 || ArSystemInit(&ports) != 0)
            return Fail("the audio layer did not start");
        audioStarted_ = true;
        if (MlSfdSystemSetup(kDisplayRate, 1) != 1)
            return Fail("the movie system did not start");
        movieSystem_ = true;

        env_ = new HyEnv(16, 4);
        camera_ = new HyCamera;
        screen_ = new HyScreen;
        env_->m_camera = camera_;
        env_->m_screen = screen_;

        if (options_.movie) {
            // The movie's own folder becomes the drive the game reads movies from.
            const std::string path = options_.movie;
            const size_t slash = path.rfind('/');
            const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            IzFileServerAssign("fsys+", IZFS_DEVICE_HOST, folder.c_str(), IZFS_ACCESS_ADX);
            movie_ = new MlSfdSimple("fsys+", name.c_str());
        } else {
            movie_ = new MlSfdSimple(memoryMovie_.data(), unsigned(memoryMovie_.size()));
        }
        movie_->SetEnv(env_);
        if (!movie_->AnalyzeDataStart())
            return Fail("the movie's header analysis did not start");
        deadline_ = PlGetClock()->MonotonicNanos();
        return true;
    }

    bool Process() override
    {
        if (!started_ && !(movie_->m_status & MLSFD_STATUS_BUSY))
            Start();
        MlSfdSystemServer();
        IzAdxSystemExecute();
        ArServerExecute();
        if (started_)
            Show();

        const KfColorNNGL back = HySystemGetBackColor();
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        glClearColor(back.r, back.g, back.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        movie_->Draw();
        env_->Render(1);
        return SorvikApplication::Process();
    }

    bool EndFrame() override
    {
        const bool base = SorvikApplication::EndFrame();
        glXSwapBuffers(m_display, m_window);
        Pace();
        return base;
    }

    bool Finalize() override
    {
        if (movie_) {
            movie_->Destroy();
            for (int i = 0; i < kDestroySteps; ++i)
                MlSfdSystemServer();
        }
        delete env_;
        if (camera_)
            camera_->Destroy();
        if (screen_)
            screen_->Destroy();
        if (movieSystem_)
            MlSfdSystemFinish();
        if (audioStarted_) {
            ArSystemFinish();
            ArSystemDeviceFinish();
            ADXLINUX_ShutdownSound();
        }
        IzAdxSystemFinish();
        Report();
        return SorvikApplication::Finalize();
    }

private:
    bool Fail(const char* what)
    {
        fprintf(stderr, "sfd_play: %s\n", what);
        failed_ = true;
        m_quit = 1;
        return false;
    }

    // Plays the analysed movie, drawn as large as the window allows at its own aspect.
    void Start()
    {
        const MwsfdHdrInf* info = movie_->GetAnalyzer() ? movie_->GetAnalyzer()->Get() : nullptr;
        if ((movie_->m_status & MLSFD_STATUS_FAILED) || !info || !info->playable || info->width <= 0 ||
            info->height <= 0) {
            Fail("the movie cannot be read or played");
            return;
        }
        MlSfdParam p{};
        p.max_bps = 0x1E00000;
        p.nfrm_pool = 5;
        p.max_stm = 1;
        p.compo_mode = MWSFD_COMPO_OPAQ;
        p.buf_fmt = MWSFD_BUFFMT_PLANE_YCC420; // without plane mode: RGBA through the conversion buffer
        p.audio_type = MLSFD_SOUND_ADX;
        if (movie_->PlayStart(&p, 0) != 1) {
            Fail("the movie did not start");
            return;
        }
        const float scale = std::min(float(kWindowWidth) / float(info->width), float(kWindowHeight) / float(info->height));
        const float w = float(info->width) * scale, h = float(info->height) * scale;
        KfVectorNNGL at{};
        at.Set((kWindowWidth - w) / 2, (kWindowHeight - h) / 2, -2.0f);
        movie_->SetPosition(&at);
        movie_->SetDrawWidth(w);
        movie_->SetDrawHeight(h);
        started_ = true;
        printf("sfd_play: %d x %d at %.3f frames a second, %d frames, %s; sound: %s\n", info->width, info->height,
               info->fps / 1000.0, mwPlyGetTotalFrmNum(movie_->GetHandle()), info->afreq ? "with sound" : "no sound",
               *PlSoundDeviceName() ? PlSoundDeviceName() : "no device");
        fflush(stdout);
    }

    // Counts the frames of play and the new pictures among them; ends the loop at the
    // play end, on a failure or at the frame limit.
    void Show()
    {
        const uint32_t status = movie_->m_status;
        if (status & MLSFD_STATUS_FAILED) {
            Fail("the movie failed while playing");
            return;
        }
        ++playFrames_;
        if (status & MLSFD_STATUS_READY) {
            const int fno = movie_->GetFrame()->fno;
            if (fno != lastPicture_) {
                if (pictures_ == 0)
                    firstPicture_ = fno;
                ++pictures_;
                lastPicture_ = fno;
            }
        }
        if ((status & MLSFD_STATUS_FINISHED) || (options_.frames > 0 && playFrames_ >= options_.frames))
            m_quit = 1;
    }

    // Waits for the next display period on the platform clock; a frame that ran late
    // moves the schedule instead of hurrying the frames after it.
    void Pace()
    {
        constexpr uint64_t kPeriod = uint64_t(1e9 / kDisplayRate);
        deadline_ += kPeriod;
        const uint64_t now = PlGetClock()->MonotonicNanos();
        if (deadline_ > now)
            PlSleepMicro(uint32_t((deadline_ - now + 999) / 1000));
        else if (now - deadline_ > kPeriod)
            deadline_ = now;
    }

    void Report() const
    {
        if (pictures_ > 0)
            printf("sfd_play: %ld frames drawn, %ld movie pictures shown (%d to %d)\n", playFrames_, pictures_,
                   firstPicture_, lastPicture_);
        else
            printf("sfd_play: %ld frames drawn, no movie picture shown\n", playFrames_);
        fflush(stdout);
    }

    Options options_;
    std::string memoryMovie_;
    bool failed_ = false;
    bool audioStarted_ = false;
    bool movieSystem_ = false;
    bool started_ = false;
    HyEnv* env_ = nullptr;
    HyCamera* camera_ = nullptr;
    HyScreen* screen_ = nullptr;
    MlSfdSimple* movie_ = nullptr;
    uint64_t deadline_ = 0;
    long playFrames_ = 0;
    long pictures_ = 0;
    int firstPicture_ = -1;
    int lastPicture_ = -1;
};

char kTitle[] = "sfd_play";

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        fprintf(stderr, "usage: sfd_play [--frames N] [--manual-clock] [MOVIE]\n");
        return 2;
    }
    static PlManualClock manualClock;
    if (options.manualClock) {
        PlSetClock(&manualClock);
        PlSfdUseThread(0);
        PlSoundUseThread(0);
    }
    std::string memoryMovie;
    if (!options.movie) {
        memoryMovie = GenerateMovie();
        if (memoryMovie.empty()) {
            fprintf(stderr, "sfd_play: FFmpeg could not make the movie\n");
            return 1;
        }
    }
    auto player = std::make_unique<MoviePlayer>(kTitle, argc, argv, options, std::move(memoryMovie));
    player->Create();
    player->Run();
    const int result = player->Result();
    if (!player->m_window) {
        fprintf(stderr, "sfd_play: no window (is DISPLAY set?)\n");
        return 1;
    }
    return result;
}
