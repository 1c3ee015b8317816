// The movie manager's content: its colour-composing shader pair.
#include "tools/contentkit/CkYUVCompose.h"

static const CkManifestEntry kEntry("movie", &CkAppendYUVCompose);
