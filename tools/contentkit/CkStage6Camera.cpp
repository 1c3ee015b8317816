#include "tools/contentkit/CkStage6Camera.h"

#include "tools/contentkit/CkFigure.h"
#include "tools/contentkit/CkStage4Boss.h"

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

// Each sweeps sideways past the origin; the camera's number sets its distance, so that
// two cameras never pose alike.
CkItem CkSt6CameraItem(int camera)
{
    return CkItem("HCAM", CkCameraImage(300.0f + 10.0f * float(camera), 200.0f, CkSt6CameraFrames(camera), 40.0f,
                                        8192));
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
