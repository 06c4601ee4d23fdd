// Sources of this folder.
#include "SideChainEQ.cpp"
#include "ImpulseResponseNormaliser.cpp"
