#include "tools/contentkit/content/CkStage6Camera.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/contentkit/content/CkStage4Boss.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

constexpr int kFirstStill = 6, kFirstTurn = 23;
// The views sweep this far sideways over their motions.
constexpr float kTravel = 200.0f;
// A turn's arc in straight pieces: none strays more than two units inside the circle.
constexpr int kArcPieces = 8;
constexpr int32_t kFovy = 8192;

// The arena position a camera serves, as the fight's director picks them: the lump's
// 2 to 5, the still views 6 to 13 in pairs, the dragons' 14 to 17 and 19 to 22, the
// turns 23 to 30 in pairs (from that position). Camera 18, which no event plays, stands
// with position 0's.
int Position(int camera)
{
    if (camera >= 2 && camera <= 5)
        return camera - 2;
    if (camera >= kFirstStill && camera <= 13)
        return (camera - kFirstStill) / 2;
    if (camera >= 14 && camera <= 17)
        return camera - 14;
    if (camera >= 19 && camera <= 22)
        return camera - 19;
    if (camera >= kFirstTurn && camera <= CK_ST6_LAST_CAMERA)
        return (camera - kFirstTurn) / 2;
    return 0;
}

// The eye `ahead` units along the boss's facing at `yaw` and `side` units to the right
// as seen from there, at the cameras' height.
NNS_VECTOR AroundBoss(float yaw, float ahead, float side)
{
    const float a = yaw * 2.0f * std::numbers::pi_v<float> / 65536.0f;
    const float c = std::cos(a), s = std::sin(a);
    return {side * c + ahead * s, CK_ST6_CAMERA_HEIGHT, -side * s + ahead * c};
}

// A turn's quarter arc round the boss from position `from`'s still view to the next
// position's the way the turn goes (23, 25, 27 and 29 to position + 1, the others to
// position - 1), its distance changing evenly between the two.
std::vector<CkPathKey> TurnArc(int camera, int frames)
{
    const int from = Position(camera);
    const int to = (from + ((camera - kFirstTurn) % 2 == 0 ? 1 : CK_ST6_POSITIONS - 1)) % CK_ST6_POSITIONS;
    const float r0 = CkSt6CameraDistance(kFirstStill + 2 * from), r1 = CkSt6CameraDistance(kFirstStill + 2 * to);
    // The yaws a quarter apart, the short way round.
    const float y0 = float(CkSt6PositionYaw(from));
    float y1 = float(CkSt6PositionYaw(to));
    if (y1 - y0 > 32768.0f)
        y1 -= 65536.0f;
    else if (y0 - y1 > 32768.0f)
        y1 += 65536.0f;
    std::vector<CkPathKey> arc;
    for (int k = 0; k <= kArcPieces; ++k) {
        const float t = float(k) / float(kArcPieces);
        arc.push_back({t * float(frames), AroundBoss(y0 + t * (y1 - y0), r0 + t * (r1 - r0), 0.0f)});
    }
    return arc;
}

} // namespace

int32_t CkSt6PositionYaw(int pos) { return (32768 - 16384 * pos + 65536) % 65536; }

float CkSt6CameraDistance(int camera) { return 300.0f + 10.0f * float(camera); }

int CkSt6CameraFrames(int camera)
{
    if (camera >= 2 && camera <= 5)
        return 1000; // lump: stops at 920
    if (camera >= 14 && camera <= 17)
        return 600; // dragon double: stops at 440, resumes at 530
    if (camera >= 19 && camera <= 22)
        return 760; // dragon big: stops and resumes at 665
    // The turns and the still views: as long as the least the bank's readers ask of a
    // camera motion.
    return 120;
}

// The turns go round the boss; the others sweep sideways before it at their position,
// the camera's number setting its distance, so that two cameras never pose alike.
CkItem CkSt6CameraItem(int camera)
{
    const int frames = CkSt6CameraFrames(camera);
    if (camera >= kFirstTurn)
        return CkItem("HCAM", CkKeyedCameraImage(TurnArc(camera, frames), frames, kFovy, CK_ST6_CAMERA_FAR));
    const float yaw = float(CkSt6PositionYaw(Position(camera))), distance = CkSt6CameraDistance(camera);
    const std::vector<CkPathKey> sweep = {{0.0f, AroundBoss(yaw, distance, 0.0f)},
                                          {float(frames), AroundBoss(yaw, distance, kTravel)}};
    return CkItem("HCAM", CkKeyedCameraImage(sweep, frames, kFovy, CK_ST6_CAMERA_FAR));
}

CkBank CkSt6CameraBank()
{
    CkBank bank{CK_ST6_CAMERA_BANK, {{}}, {}};
    CkSt6AddCameras(&bank);
    return bank;
}

bool CkSt6AddCameras(CkBank* bank)
{
    return CkAddCameras(bank, CK_ST6_CAMERA_BANK, CK_ST6_FIRST_CAMERA, CK_ST6_LAST_CAMERA, &CkSt6CameraItem);
}
