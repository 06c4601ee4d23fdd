// Sources of this folder.
#include "SimpleLevelAnalyzer2.cpp"
