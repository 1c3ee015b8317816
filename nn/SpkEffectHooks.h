// The effect runtime's calls the spangle layer makes upward. The effect runtime
// defines them; the layer only installs and removes its callback.
#pragma once

// Appends the function to the effect runtime's pre-branch callback list.
void AckSetPreBranchDrawCallback(void (*callback)(unsigned int));
// A null function empties the list; otherwise the first entry holding it goes.
void AckReleasePreBranchDrawCallback(void (*callback)(unsigned int));
